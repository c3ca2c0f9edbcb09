# Install rules and the Debian packages made by CPack from one build:
#   orvan-b2b      the client, its menu entry, AppStream metainfo and icons
#   orvan-standin  the stand-in servers with a systemd unit (installed off)
# The client's server addresses are those of the build (cmake/OrvanAddresses.cmake),
# so a wholesaler configures its hosts, builds and runs cpack:
#   cmake -S . -B build -G Ninja -DORVAN_APP_SERVER_HOST=b2b.firma.com.tr ...
#   cmake --build build && cd build && cpack
include(GNUInstallDirs)

# Install and cpack take what the build made; they do not build every target
# first (the tests and benchmarks are not packed).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(ORVAN_APP_ID tr.com.orvanotomotiv.b2b)
set(ORVAN_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

# A build that trusts the stand-in's demo update key trusts installers that
# anyone with this repository can sign: installing it, and so packaging it,
# stops before a file is copied unless the build says ORVAN_DEMO_PACKAGE=ON.
if(ORVAN_UPDATE_KEY_IS_DEMO AND NOT ORVAN_DEMO_PACKAGE)
    set(ORVAN_DEMO_KEY_REFUSAL
        "This build trusts update installers signed with the stand-in's DEMO key "
        "(standin/demo-update-key.pem), whose private half is public. Build with "
        "-DORVAN_UPDATE_PUBLIC_KEY=<your public key> (see the README), or, for a trial "
        "package only, with -DORVAN_DEMO_PACKAGE=ON.")
    string(CONCAT ORVAN_DEMO_KEY_REFUSAL ${ORVAN_DEMO_KEY_REFUSAL})
    foreach(component client standin)
        install(CODE "message(FATAL_ERROR \"${ORVAN_DEMO_KEY_REFUSAL}\")"
                COMPONENT ${component})
    endforeach()
elseif(ORVAN_UPDATE_KEY_IS_DEMO)
    # One string: install(CODE) takes its code as a single argument.
    string(CONCAT demo_warning "This package trusts update installers signed with the "
           "stand-in's DEMO key (ORVAN_UPDATE_PUBLIC_KEY is the demo key, "
           "ORVAN_DEMO_PACKAGE=ON): for trials only.")
    install(CODE "message(WARNING \"${demo_warning}\")" COMPONENT client)
endif()

# The client.
install(TARGETS orvan-b2b RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT client)
install(FILES ${ORVAN_PACKAGING_DIR}/${ORVAN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT client)
install(FILES ${ORVAN_PACKAGING_DIR}/${ORVAN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT client)
set(ORVAN_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${ORVAN_PACKAGING_DIR}/icons/${ORVAN_APP_ID}.svg
        DESTINATION ${ORVAN_ICON_DIR}/scalable/apps COMPONENT client)
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${ORVAN_PACKAGING_DIR}/icons/${ORVAN_APP_ID}-${size}.png
            DESTINATION ${ORVAN_ICON_DIR}/${size}x${size}/apps
            RENAME ${ORVAN_APP_ID}.png COMPONENT client)
endforeach()
set(ORVAN_PACKAGE_COMPONENTS client)

# The stand-in servers. The unit names the program where this install puts it
# (/usr/bin in the package), so it is written when installing.
if(TARGET orvan-standin)
    install(TARGETS orvan-standin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
            COMPONENT standin)
    install(CODE "
        set(ORVAN_STANDIN_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/orvan-standin\")
        set(ORVAN_STANDIN_DOC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/doc/orvan-standin/standin.md\")
        configure_file(\"${ORVAN_PACKAGING_DIR}/orvan-standin.service.in\"
                       \"${CMAKE_BINARY_DIR}/packaging/orvan-standin.service\" @ONLY)
        " COMPONENT standin)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/orvan-standin.service
            DESTINATION lib/systemd/system COMPONENT standin)
    install(FILES ${CMAKE_SOURCE_DIR}/docs/standin.md
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvan-standin COMPONENT standin)
    list(APPEND ORVAN_PACKAGE_COMPONENTS standin)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvan-b2b)
set(CPACK_PACKAGE_VENDOR "Orvan Otomotiv")
set(CPACK_PACKAGE_CONTACT "Orvan Otomotiv B2B <b2b@orvanotomotiv.com.tr>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${ORVAN_PACKAGE_COMPONENTS})
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.orvanotomotiv.com.tr/")
# Run-time dependencies come from the libraries the programs link
# (dpkg-shlibdeps); only what is loaded without linking is named: the fonts the
# windows and the drawn pictures use.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME orvan-b2b)
set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION misc)
# QtKeychain loads libsecret only when it runs, which dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation2, libsecret-1-0")
# On a Wayland desktop the windows run natively with Qt's Wayland platform plugin
# (without it Qt falls back to XWayland).
set(CPACK_DEBIAN_CLIENT_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_COMPONENT_CLIENT_DESCRIPTION
    "Orvan Otomotiv B2B ordering client for dealers and salespeople
The ordering client of Orvan Otomotiv, a wholesaler of automotive spare parts:
stock search, prices and availability, basket and orders, previous orders,
account statement, open-order balances, announcements and news.

Built for the application server ${ORVAN_APP_SERVER_HOST}:${ORVAN_APP_SERVER_PORT},
the web server ${ORVAN_WEB_SERVER_BASE}, the firm's site ${ORVAN_FIRM_SITE_HOST}
and the download server ${ORVAN_DOWNLOAD_BASE}.")

set(CPACK_DEBIAN_STANDIN_PACKAGE_NAME orvan-standin)
set(CPACK_DEBIAN_STANDIN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_STANDIN_PACKAGE_DEPENDS "adduser, fonts-dejavu-core")
set(CPACK_DEBIAN_STANDIN_PACKAGE_CONTROL_EXTRA
    ${ORVAN_PACKAGING_DIR}/debian-standin/postinst
    ${ORVAN_PACKAGING_DIR}/debian-standin/prerm
    ${ORVAN_PACKAGING_DIR}/debian-standin/postrm)
set(CPACK_COMPONENT_STANDIN_DESCRIPTION
    "Stand-in servers for trying and testing the Orvan Otomotiv B2B client
One program that plays the wholesaler's application server (port 9090) and
its web and download server (port 8080) with demo data in SQLite. The systemd
unit orvan-standin runs it as the user orvan-standin with its database in
/var/lib/orvan-standin; it is off until enabled.")

include(CPack)
