# CPack runs this on the staged folder before it is archived. Staging went
# through `cmake --install`, which wrote the staging path into the desktop
# entry's Exec; the archive carries the bare program name instead, for
# install-desktop-entry to complete once the folder is unpacked where it
# will stay.
set(_entry "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${CPACK_ORVANE_ARCHIVE_ENTRY}")
file(READ "${_entry}" _text)
string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=OrvaneDED" _text "${_text}")
file(WRITE "${_entry}" "${_text}")
