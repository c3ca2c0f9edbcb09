# The public key that every installer of a new version must be signed with
# (Ed25519, the 32-byte key in base64). It is fixed when the client is built and
# never replaced at run time. The default is the stand-in's demo key
# (standin/demo-update-key.pem): a package made with it trusts installers that
# anyone can sign. A wholesaler makes its own key pair and builds with
#   cmake -S . -B build -DORVAN_UPDATE_PUBLIC_KEY=<base64 of its public key>
# (see the README).
set(ORVAN_DEMO_UPDATE_PUBLIC_KEY "hwOFs84hdKYUu4MSE1OCtQdIpHIf0o605WDo1vnkA9c=")
set(ORVAN_UPDATE_PUBLIC_KEY "${ORVAN_DEMO_UPDATE_PUBLIC_KEY}" CACHE STRING
    "Ed25519 public key (base64 of 32 bytes) that update installers are signed with")

# 32 bytes are 43 base64 characters and one "=".
string(LENGTH "${ORVAN_UPDATE_PUBLIC_KEY}" ORVAN_UPDATE_KEY_LENGTH)
if(NOT ORVAN_UPDATE_PUBLIC_KEY MATCHES "^[A-Za-z0-9+/]+=$" OR NOT ORVAN_UPDATE_KEY_LENGTH EQUAL 44)
    message(FATAL_ERROR "ORVAN_UPDATE_PUBLIC_KEY must be the base64 text of a 32-byte "
                        "Ed25519 public key (44 characters ending in \"=\"); it is "
                        "\"${ORVAN_UPDATE_PUBLIC_KEY}\".")
endif()
if(ORVAN_UPDATE_PUBLIC_KEY STREQUAL ORVAN_DEMO_UPDATE_PUBLIC_KEY)
    set(ORVAN_UPDATE_KEY_IS_DEMO ON)
else()
    set(ORVAN_UPDATE_KEY_IS_DEMO OFF)
endif()
option(ORVAN_DEMO_PACKAGE
       "Allow packaging and installing a build that trusts the stand-in's demo update key"
       OFF)

configure_file(${CMAKE_CURRENT_LIST_DIR}/guncellemeanahtari.h.in
               ${CMAKE_BINARY_DIR}/generated/guncellemeanahtari.h @ONLY)
