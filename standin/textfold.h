// Search folding: upper case, Turkish letters to their plain Latin capitals (as
// the client's search box does: ş -> S, ı and i -> I, ...), punctuation and blanks
// dropped, so "0 986-494.ş" and "0986494S" meet.
#pragma once

#include <string>
#include <vector>

namespace standin {

std::string foldForSearch(const std::string &utf8);
// Splits on blanks and folds each word; empty words are left out.
std::vector<std::string> searchTerms(const std::string &utf8);
// Turkish upper case of a UTF-8 text (i -> İ, ı -> I), for names and codes.
std::string turkishUpper(const std::string &utf8);

} // namespace standin
