// The revision of each customer's basket and the keys of orders already
// answered. The revision moves with every change of a basket line (added,
// deleted, quantity, price, discount or selection changed), whoever made it:
// triggers on the basket table count the changes, so the server's methods, the
// command line and a hand-made edit all move it. Clients send the revision of
// the basket they show with each change (If-Match) and are refused with 412
// when it has moved; an order sent again with the same Idempotency-Key gets the
// first answer again and saves nothing.
#pragma once

#include "methodregistry.h"
#include "storage.h"

#include <cstdint>
#include <optional>
#include <string>

namespace standin {

// Tables and triggers; safe to run on a database that has them.
void createBasketRevisionTables(DbConnection &db);

int64_t basketRevision(DbConnection &db, int carino);

// Inside the change's transaction: with an If-Match that does not name the
// basket's revision, raises MethodError 412 (nothing is changed). Without
// If-Match the change is served as before.
void checkBasketRevision(Call &c, int carino);
// The ETag of the customer's basket as it is now, on the answer.
void answerBasketRevision(Call &c, int carino);

// The order key of the request (Idempotency-Key), if any. A key that is not 16 to
// 200 visible ASCII characters raises MethodError 400.
std::optional<std::string> orderKey(const Call &c);
// Inside the order's transaction: the answer stored for this user's key.
std::optional<std::string> storedOrderAnswer(DbConnection &db, const std::string &key,
                                             int user);
// Inside the order's transaction: keeps the answer (the inside of the result
// list) with the key for at least 24 hours; older keys are dropped.
void storeOrderAnswer(DbConnection &db, const std::string &key, int user,
                      const std::string &answer);

} // namespace standin
