/*
 * Reduces UTF-8 text to ASCII capitals and digits for search matching. foldChar maps each code
 * point to a capital letter or digit, or to 0 to drop it, and foldForSearch keeps only the mapped
 * characters. searchTerms splits on spaces and folds each word. turkishUpper upper-cases with the
 * Turkish dotted and dotless i.
 */
#include "textfold.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace standin {

namespace {

char foldChar(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return char(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return char(c);
    switch (c) {
    case U'ç': case U'Ç': return 'C';
    case U'ğ': case U'Ğ': return 'G';
    case U'ı': case U'İ': return 'I';
    case U'ö': case U'Ö': return 'O';
    case U'ş': case U'Ş': return 'S';
    case U'ü': case U'Ü': case U'û': case U'Û': return 'U';
    case U'â': case U'Â': case U'à': case U'á': case U'ä': return 'A';
    case U'î': case U'Î': return 'I';
    case U'é': case U'è': case U'ê': case U'É': return 'E';
    default: return 0;
    }
}

} // namespace

std::string foldForSearch(const std::string &utf8)
{
    std::string out;
    out.reserve(utf8.size());
    const QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    for (char32_t c : s.toUcs4()) {
        char f = foldChar(c);
        if (f)
            out += f;
    }
    return out;
}

std::vector<std::string> searchTerms(const std::string &utf8)
{
    std::vector<std::string> terms;
    const QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    // Only the space character splits; a tab stays inside a word and is then dropped by folding.
    for (const QString &w : s.split(QChar(' '), Qt::SkipEmptyParts)) {
        std::string f = foldForSearch(w.toStdString());
        if (!f.empty())
            terms.push_back(f);
    }
    return terms;
}

std::string turkishUpper(const std::string &utf8)
{
    QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    // i becomes İ before toUpper, which would otherwise turn it into a plain I.
    s.replace(QChar(u'i'), QChar(u'İ'));
    s.replace(QChar(u'ı'), QChar(u'I'));
    return s.toUpper().toStdString();
}

} // namespace standin
