# Installation rules and packages (scripts/package): a Debian package of the Linux program,
# and, for the Windows build, an NSIS installer and a .zip.

set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VENDOR "The Quorvex developers")
set(CPACK_PACKAGE_CONTACT "The Quorvex developers <quorvex@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "manage the machine's hosts file as a list of restrictions")
# The extended description's lines stay under 80 columns (Debian's limit).
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Quorvex shows the hosts file as a list of restrictions: a site paired\n"
    "with 0.0.0.0 becomes unreachable. Restrictions are added and removed,\n"
    "then saved into the hosts file in one atomic step. Each entry keeps a\n"
    "description, the risky commands can be protected with a password, and\n"
    "an activity log records starts, changes and saves.")
set(CPACK_PACKAGE_HOMEPAGE_URL "http://www.example.org/")
set(CPACK_STRIP_FILES ON)

if(NOT WIN32 AND TARGET quorvex)
    set(desktop_sources ${PROJECT_SOURCE_DIR}/res/desktop)
    set(package_files ${PROJECT_BINARY_DIR}/package-files)

    # The man page, made from the program's own --help at build time; and the changelog. Both
    # compressed as Debian wants them (gzip -9, no name or time stamp inside).
    configure_file(${desktop_sources}/changelog.in ${package_files}/changelog.source @ONLY)
    configure_file(${desktop_sources}/org.example.quorvex.metainfo.xml.in
                   ${package_files}/org.example.quorvex.metainfo.xml @ONLY)
    add_custom_command(
        OUTPUT ${package_files}/quorvex.1.gz
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:quorvex> -DVERSION=${PROJECT_VERSION}
                -DOUTPUT=${package_files}/quorvex.1 -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
        COMMAND gzip -9nf ${package_files}/quorvex.1
        DEPENDS quorvex ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
        COMMENT "Making the man page from quorvex --help"
        VERBATIM)
    add_custom_command(
        OUTPUT ${package_files}/changelog.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${package_files}/changelog.source
                ${package_files}/changelog
        COMMAND gzip -9nf ${package_files}/changelog
        DEPENDS ${package_files}/changelog.source
        VERBATIM)
    add_custom_target(quorvex_package_files ALL
                      DEPENDS ${package_files}/quorvex.1.gz ${package_files}/changelog.gz)

    install(TARGETS quorvex RUNTIME DESTINATION bin)
    install(FILES ${desktop_sources}/quorvex.desktop DESTINATION share/applications)
    install(FILES ${desktop_sources}/org.example.quorvex.policy
            DESTINATION share/polkit-1/actions)
    install(FILES ${package_files}/org.example.quorvex.metainfo.xml DESTINATION share/metainfo)
    foreach(size 32 48 128 256)
        install(FILES ${PROJECT_SOURCE_DIR}/res/images/icons/quorvex-${size}.png
                DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME quorvex.png)
    endforeach()
    install(FILES ${package_files}/quorvex.1.gz DESTINATION share/man/man1)
    install(FILES ${desktop_sources}/copyright ${package_files}/changelog.gz
            DESTINATION share/doc/quorvex)

    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION admin)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    # The libraries the program links come from dpkg-shlibdeps; the menu entry needs pkexec,
    # a terminal start with sudo does not (before Debian 12 pkexec came with policykit-1).
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec | policykit-1")
    set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
endif()

# Windows: an installer with a Start menu entry and an uninstaller, and a .zip of the
# standalone program (linked statically: it needs no DLL beside it).
if(WIN32 AND TARGET quorvex)
    install(TARGETS quorvex RUNTIME DESTINATION .)
    set(CPACK_GENERATOR "NSIS;ZIP")
    set(CPACK_PACKAGE_FILE_NAME quorvex-${PROJECT_VERSION}-win32)
    # For all users under Program Files (CPack's installer asks for administrator rights and
    # installs for all users when it has them), with an entry in the Start menu.
    set(CPACK_PACKAGE_INSTALL_DIRECTORY Quorvex)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
    set(CPACK_PACKAGE_EXECUTABLES quorvex Quorvex)
    set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
    # One uninstaller entry whatever the version, so that an update finds the one before.
    set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Quorvex)
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
    set(CPACK_NSIS_DISPLAY_NAME Quorvex)
    set(CPACK_NSIS_PACKAGE_NAME Quorvex)  # also the Start menu folder: no version in it
    set(CPACK_NSIS_INSTALLED_ICON_NAME quorvex.exe)
    set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/res/images/quorvex128.ico)
    set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/res/images/quorvex128.ico)
    set(CPACK_NSIS_URL_INFO_ABOUT "http://www.example.org/")
    set(CPACK_NSIS_CONTACT "${CPACK_PACKAGE_CONTACT}")
    # The licence page shows the program's own terms, not CPack's placeholder.
    set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/res/desktop/copyright)
endif()

include(CPack)
