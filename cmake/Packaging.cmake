# Installing (cmake --install) and the Debian package (cpack -G DEB).
#
# The programs, the maintenance library and the core library go into one program folder,
# lib/waybrook-lite under the prefix, where each finds the others ($ORIGIN); its WyloConnect.ini
# is a link to the connection file /etc/waybrook-lite/WyloConnect.ini. Beside them: the launcher
# waybrook-lite on the PATH, the desktop entry and its icon. The package's maintainer scripts make
# the shared data folder, the system settings and the connection file (packaging/postinst).
set(WB_PROGRAM_DIR lib/waybrook-lite) # destination of Lading, Wy01Connect and the libraries
set(WB_CONNECT_FILE /etc/waybrook-lite/WyloConnect.ini)
set(_pkg ${CMAKE_CURRENT_LIST_DIR}/../packaging)

install(PROGRAMS ${_pkg}/waybrook-lite DESTINATION bin)
install(FILES ${_pkg}/waybrook-lite.desktop DESTINATION share/applications)
install(FILES ${_pkg}/waybrook-lite.svg DESTINATION share/icons/hicolor/scalable/apps)
install(CODE "set(_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${WB_PROGRAM_DIR}\")
    file(MAKE_DIRECTORY \${_dir})
    file(CREATE_LINK ${WB_CONNECT_FILE} \${_dir}/WyloConnect.ini SYMBOLIC)")

# The manual page and the package's documentation (copyright, changelog), compressed as Debian has them.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
foreach(_doc changelog waybrook-lite.1)
    execute_process(COMMAND gzip -9nc ${_pkg}/${_doc} OUTPUT_FILE ${CMAKE_BINARY_DIR}/packaging/${_doc}.gz)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_pkg}/${_doc})
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/packaging/waybrook-lite.1.gz DESTINATION share/man/man1)
install(FILES ${_pkg}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION share/doc/waybrook-lite)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME waybrook-lite)
set(CPACK_PACKAGE_VENDOR "Brindlecot Inc.")
set(CPACK_PACKAGE_CONTACT "Brindlecot Inc. <support@brindlecot.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bills of lading for a freight shipping desk")
set(CPACK_PACKAGE_DESCRIPTION "Waybrook Lite keeps the parties of a shipment (your own company,
origins, consignees, carriers) and the goods, and prepares bills of lading from
them: printed, saved as PDF or e-mailed, with pallet and address labels, a
summary report and password-protected backups. The data folder
/var/lib/waybrook-lite is shared by the members of the group waybrook.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON) # Qt, SQLite, libcurl, ...: what the programs link
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libqt6keychain1, libzip4, libzint2.11")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${_pkg}/postinst ${_pkg}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
