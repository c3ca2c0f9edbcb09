#pragma once

// Strict checking of the JSON text of server answers, shared by every reader of
// it so that all of them accept and refuse the same texts: the grammar as
// written (no lenient escapes, numbers or literals), valid UTF-8, and no object
// that names a member twice. Member names are compared decoded, so "a" and
// "\u0061" are the same name.

#include <QtGlobal>

namespace orvan::jsonscan {

// What is wrong with a JSON text, or nothing (what == nullptr).
struct JsonFault
{
    const char *what = nullptr;
    qsizetype offset = 0;
    explicit operator bool() const { return what != nullptr; }
};

// Checks that [p, end) is exactly one JSON value, with blanks around it.
JsonFault checkJson(const char *p, const char *end);

// Checks the one JSON value at p, inside `depth` arrays and objects already:
// just past it, or nullptr with the fault (its offset from p).
const char *checkValue(const char *p, const char *end, int depth, JsonFault &fault);

} // namespace orvan::jsonscan
