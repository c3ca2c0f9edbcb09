#pragma once

// A small INI (profile) file: sections of "key=value" lines, UTF-8.
//
// Keys are written as they stand, Turkish letters included ("hatırla" stays
// "hatırla"). Section and key names are found without regard to case. On reading,
// blanks around keys and values are dropped and one pair of double quotes around
// a value is removed; lines starting with ";" or "#" are comments. A value that
// begins or ends with a blank, or begins and ends with a double quote, is written
// quoted so that it reads back unchanged. Line breaks inside a value cannot be
// stored and are written as blanks. Comments are not kept when the file is saved.

#include <QString>
#include <QStringList>
#include <QVector>

namespace orvan {

class IniFile
{
public:
    // Reads the file; a missing or unreadable file gives an empty content and false.
    bool load(const QString &path);
    // Writes the file in one step (a crash leaves the old file or the new one, never
    // half of one), creating its folder first. False when it cannot be written.
    bool save(const QString &path) const;

    void parse(const QByteArray &content);
    QByteArray toUtf8() const;

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key,
                  const QString &defaultValue = QString()) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    void remove(const QString &section, const QString &key);

    // A whole number: 0 is false, any other number true; a missing or non-numeric
    // value gives the default. Written as "1" and "0".
    bool boolValue(const QString &section, const QString &key, bool defaultValue) const;
    void setBool(const QString &section, const QString &key, bool value);

    QStringList sections() const;
    QStringList keys(const QString &section) const;
    void clear();

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QVector<Entry> entries;
    };

    const Section *findSection(const QString &name) const;
    Section &sectionFor(const QString &name);

    QVector<Section> m_sections;
};

} // namespace orvan
