#!/usr/bin/env bash
# Makes the certificates of a TLS test run in the given folder, with openssl:
#   ca.pem               the test's CA (the one the client under test trusts)
#   server.pem           for localhost and 127.0.0.1, signed by it
#   wronghost.pem        for other.example only, signed by it
#   expired.pem          for localhost and 127.0.0.1, signed by it, expired
#   unknownca.pem        for localhost and 127.0.0.1, signed by another CA
#   server.key           the key of all four server certificates
set -euo pipefail
dir=$1
mkdir -p "$dir"
cd "$dir"
curve=(-newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes)

openssl req -x509 "${curve[@]}" -keyout ca.key -out ca.pem -days 2 \
    -subj "/CN=Orvan Test CA" 2>/dev/null
openssl req -x509 "${curve[@]}" -keyout other-ca.key -out other-ca.pem -days 2 \
    -subj "/CN=Unknown Test CA" 2>/dev/null
openssl req -new "${curve[@]}" -keyout server.key -out server.csr -subj "/CN=localhost" \
    2>/dev/null

sign() { # sign <out> <ca> <days> <subject alternative names>
    printf 'basicConstraints=CA:FALSE\nsubjectAltName=%s\n' "$4" > "$1.ext"
    openssl x509 -req -in server.csr -CA "$2.pem" -CAkey "$2.key" -CAcreateserial \
        -days "$3" -extfile "$1.ext" -out "$1" 2>/dev/null
}
sign server.pem ca 2 "DNS:localhost,IP:127.0.0.1"
sign wronghost.pem ca 2 "DNS:other.example"
sign expired.pem ca -1 "DNS:localhost,IP:127.0.0.1"
sign unknownca.pem other-ca 2 "DNS:localhost,IP:127.0.0.1"
