// Marshalled objects from the server: every transferred class reads the same
// bytes; anything malformed is refused with a protocol error.

#include "server/acilisekran.h"
#include "server/marshal.h"
#include "server/mobilcaribilgisi.h"
#include "server/servererror.h"
#include "server/siparisdipayrinti.h"
#include "server/sonucbilgisi.h"
#include "server/tussonuclari.h"

#include <QByteArray>
#include <QJsonValue>

namespace {

// Calls T::fromJson on the parsed value and drops the result. A ServerError is the expected
// refusal of malformed input; any other exception or a crash reaches the fuzzer as a finding.
template <class T> void oku(const QJsonValue &value)
{
    try {
        auto object = T::fromJson(value);
        (void)object;
    } catch (const orvan::ServerError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // fromRawData wraps the fuzzer's bytes without copying them, so text is valid only while data
    // is, which means only for this call.
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                    static_cast<qsizetype>(size));
    QJsonValue value;
    try {
        value = orvan::parseJsonValue(text);
    } catch (const orvan::ServerError &) {
        // Input that is not JSON at all ends the run here, and no class reader is tried.
        return 0;
    }
    // Every reader gets the same value in turn, so one input exercises all six classes.
    oku<orvan::TSonucBilgisi>(value);
    oku<orvan::TSiparisDipAyrinti>(value);
    oku<orvan::TTusSonuclari>(value);
    oku<orvan::TMobilCariBilgisi>(value);
    oku<orvan::TAcilisEkran>(value);
    oku<orvan::TAcilisEkranlariki>(value);
    return 0;
}
