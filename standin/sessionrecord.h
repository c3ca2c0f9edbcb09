// The session record as it crosses the wire (marshalled object
// "baglantiu.TSonucBilgisi"), and the other transferred classes the server writes.
#pragma once

#include "jsonvalue.h"

#include <cstdint>
#include <string>

namespace standin {

struct SessionRecord
{
    std::string BILGISAYARID;
    std::string SaticiMail;
    int32_t Sirano = 0;
    std::string CariAdi;
    std::string SIFRE;
    int32_t SaticiNo = 0;
    int32_t CARINO = 0;
    int32_t AKTIF = 0;
    std::string Kullanicimail;
    std::string ADI;
    std::string SaticiTelefon;
    std::string carikod;
    bool Varmi = false;
    std::string SaticiAdi;
    std::string BilgiSayarAdi;
    std::string Disip;
    std::string Icip;
    std::string BilgisayarKullanici;
    int32_t MusteriTipi = 1;
    int32_t Version = 1;
};

// Reads a marshalled session record. Returns false with a message for a wrong
// type name, fields that are not an object or a member of the wrong JSON type.
bool readSessionRecord(const JsonValue &v, SessionRecord &out, std::string &error);
void appendSessionRecord(std::string &out, const SessionRecord &r);

// Writes {"type":...,"id":N,"fields":{...}}; the fields text is written by the caller.
void appendObjectStart(std::string &out, const char *type, int id);

} // namespace standin
