/*
 * Holds an INI file as an ordered list of sections, each an ordered list of key/value entries, and
 * compares every name without regard to case. parse and load fill it, and toUtf8 and save write it
 * back. sectionFor is the only place that adds a section, and it reuses one whose name differs
 * only in case, so no name appears twice. Values are unquoted on reading and quoted again by
 * written() on output, so a round trip keeps them.
 */
#include "app/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace orvan {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Removes exactly one pair: `""a""` becomes `"a"`, and a lone `"` stays as it is.
QString unquoted(const QString &value)
{
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"'))
        && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

// Mirrors unquoted: ` a` would lose its blank on reading and `"x"` its quotes, so both get an
// extra pair; `"x"` is written `""x""` and reads back as `"x"`.
QString written(QString value)
{
    // CRLF is replaced first, so a Windows line break becomes one blank rather than two.
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const bool needsQuotes = (!value.isEmpty()
                              && (value.front().isSpace() || value.back().isSpace()))
                             || (value.size() >= 2 && value.startsWith(QLatin1Char('"'))
                                 && value.endsWith(QLatin1Char('"')));
    return needsQuotes ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

} // namespace

bool IniFile::load(const QString &path)
{
    // Cleared before opening, so a failed load leaves the object empty rather than holding the old
    // content.
    clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    parse(file.readAll());
    return true;
}

bool IniFile::save(const QString &path) const
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces path only on commit; when commit is not
    // reached, the old file stays.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(toUtf8());
    return file.commit();
}

void IniFile::parse(const QByteArray &content)
{
    clear();
    QByteArray bytes = content;
    // A leading UTF-8 byte order mark would otherwise stick to the first section or key name.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    QString current;
    bool inSection = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))
            || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // Without a ']' the rest of the line is the name, so "[Ayar" gives "Ayar"; "[ Ayar ]"
            // gives "Ayar" after trimming.
            current = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = true;
            // Creates the section even if no key follows, so an empty section survives a load and
            // a save.
            sectionFor(current);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || !inSection)
            continue;   // not a key line, or a key outside every section
        const QString key = line.left(equals).trimmed();
        if (key.isEmpty() || contains(current, key))
            continue;   // the first of repeated keys counts
        // The value is trimmed before it is unquoted, so `k= "a" ` gives `a`, while `k=" a "`
        // keeps its inner blanks.
        sectionFor(current).entries.append({key, unquoted(line.mid(equals + 1).trimmed())});
    }
}

QByteArray IniFile::toUtf8() const
{
    QString text;
    for (const Section &section : m_sections) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QLatin1Char('[') + section.name + QLatin1String("]\n");
        for (const Entry &entry : section.entries)
            text += entry.key + QLatin1Char('=') + written(entry.value) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return false;
    for (const Entry &entry : s->entries) {
        if (sameName(entry.key, key))
            return true;
    }
    return false;
}

QString IniFile::value(const QString &section, const QString &key,
                       const QString &defaultValue) const
{
    if (const Section *s = findSection(section)) {
        for (const Entry &entry : s->entries) {
            if (sameName(entry.key, key))
                return entry.value;
        }
    }
    return defaultValue;
}

// A case-insensitive match is replaced in place and keeps its original spelling and position;
// otherwise the key is appended, and the section is created if needed.
void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    Section &s = sectionFor(section);
    for (Entry &entry : s.entries) {
        if (sameName(entry.key, key)) {
            entry.value = value;
            return;
        }
    }
    s.entries.append({key, value});
}

// Unlike setValue, creates nothing: an unknown section or key changes nothing, and only the first
// matching key is removed.
void IniFile::remove(const QString &section, const QString &key)
{
    for (Section &s : m_sections) {
        if (!sameName(s.name, section))
            continue;
        for (int i = 0; i < s.entries.size(); ++i) {
            if (sameName(s.entries.at(i).key, key)) {
                s.entries.removeAt(i);
                return;
            }
        }
    }
}

bool IniFile::boolValue(const QString &section, const QString &key, bool defaultValue) const
{
    bool ok = false;
    // A missing key gives an empty string, which fails toLongLong and so yields the default; "2"
    // and "-1" are true, and "yes" gives the default.
    const qlonglong number = value(section, key).toLongLong(&ok);
    return ok ? number != 0 : defaultValue;
}

void IniFile::setBool(const QString &section, const QString &key, bool value)
{
    setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names << s.name;
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    if (const Section *s = findSection(section)) {
        for (const Entry &entry : s->entries)
            names << entry.key;
    }
    return names;
}

void IniFile::clear()
{
    m_sections.clear();
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections) {
        if (sameName(s.name, name))
            return &s;
    }
    return nullptr;
}

// The reference points into m_sections, and appending a new section may move the others, so hold
// such references only until the next new section.
IniFile::Section &IniFile::sectionFor(const QString &name)
{
    for (Section &s : m_sections) {
        if (sameName(s.name, name))
            return s;
    }
    m_sections.append({name, {}});
    return m_sections.last();
}

} // namespace orvan
