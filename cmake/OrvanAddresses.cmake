# The addresses of the wholesaler's servers, fixed when the client is built (and so
# when its package is made). A wholesaler configures its own hosts, e.g.
#   cmake -S . -B build -DORVAN_APP_SERVER_HOST=b2b.firma.com.tr \
#         -DORVAN_WEB_SERVER_BASE=https://www.firma.com.tr/
# The program replaces each of them at run time by the environment variable of
# the same name (see the README). The values reach the code through one
# generated header, so that changing an address rebuilds only what reads it.

set(ORVAN_APP_SERVER_SCHEME "http" CACHE STRING
    "How the client speaks to the application server: http, or https (TLS, verified)")
set_property(CACHE ORVAN_APP_SERVER_SCHEME PROPERTY STRINGS http https)
set(ORVAN_APP_SERVER_HOST "127.0.0.1" CACHE STRING
    "Host of the application server")
set(ORVAN_APP_SERVER_PORT "9090" CACHE STRING
    "Port of the application server")
set(ORVAN_WEB_SERVER_BASE "http://127.0.0.1:8080/" CACHE STRING
    "Base address of the web server (stock pictures, forms, payment page)")
set(ORVAN_FIRM_SITE_HOST "127.0.0.1:8080" CACHE STRING
    "Host (and port) of the firm's web site, shown in the menu")
set(ORVAN_DOWNLOAD_BASE "http://127.0.0.1:8080" CACHE STRING
    "Base address of the download server (new versions of the program)")

set(ORVAN_ADDRESS_SETTINGS ORVAN_APP_SERVER_SCHEME ORVAN_APP_SERVER_HOST ORVAN_APP_SERVER_PORT
    ORVAN_WEB_SERVER_BASE ORVAN_FIRM_SITE_HOST ORVAN_DOWNLOAD_BASE)

foreach(setting IN LISTS ORVAN_ADDRESS_SETTINGS)
    # The values become C++ string literals: refuse what would break out of one.
    if("${${setting}}" STREQUAL "" OR "${${setting}}" MATCHES "[\"\\\\ \t\r\n]")
        message(FATAL_ERROR
                "${setting} must be a non-empty address without blanks, quotes or "
                "backslashes (it is \"${${setting}}\").")
    endif()
endforeach()
if(NOT ORVAN_APP_SERVER_PORT MATCHES "^[0-9]+$"
   OR ORVAN_APP_SERVER_PORT LESS 1 OR ORVAN_APP_SERVER_PORT GREATER 65535)
    message(FATAL_ERROR "ORVAN_APP_SERVER_PORT must be a port number from 1 to 65535.")
endif()
if(NOT ORVAN_APP_SERVER_SCHEME MATCHES "^https?$")
    message(FATAL_ERROR "ORVAN_APP_SERVER_SCHEME must be http or https.")
endif()
foreach(setting ORVAN_WEB_SERVER_BASE ORVAN_DOWNLOAD_BASE)
    if(NOT "${${setting}}" MATCHES "^https?://[^/]+")
        message(FATAL_ERROR "${setting} must start with http:// or https:// and a host.")
    endif()
endforeach()

# A wholesaler's own certificate authority, trusted beside the system's CA store
# for every https connection of the client (application server, web and
# download servers). Its certificates are copied into the program when it is
# built: the program never reads a CA from anywhere else at run time.
set(ORVAN_APP_SERVER_CA "" CACHE FILEPATH
    "PEM file of an extra CA to trust (optional; fixed in the program at build time)")
set(ORVAN_APP_SERVER_CA_PEM "")
if(NOT ORVAN_APP_SERVER_CA STREQUAL "")
    if(NOT EXISTS "${ORVAN_APP_SERVER_CA}")
        message(FATAL_ERROR "ORVAN_APP_SERVER_CA: no file \"${ORVAN_APP_SERVER_CA}\".")
    endif()
    file(READ "${ORVAN_APP_SERVER_CA}" ORVAN_APP_SERVER_CA_PEM)
    if(NOT ORVAN_APP_SERVER_CA_PEM MATCHES "-----BEGIN CERTIFICATE-----"
       OR ORVAN_APP_SERVER_CA_PEM MATCHES "\\)orvanca\"")
        message(FATAL_ERROR "ORVAN_APP_SERVER_CA must be a PEM file of certificates.")
    endif()
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 "${ORVAN_APP_SERVER_CA}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/buildca.h.in
               ${CMAKE_BINARY_DIR}/generated/buildca.h @ONLY)

configure_file(${CMAKE_CURRENT_LIST_DIR}/adresayarlari.h.in
               ${CMAKE_BINARY_DIR}/generated/adresayarlari.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
