# Run by CPack between the install into its staging folder and the packaging:
# a Debian package holds its man pages compressed, as `gzip -9n` leaves them
# (no name, no time stamp: the same bytes on every build).
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.[1-9]")
list(FILTER pages INCLUDE REGEX "/man/man[1-9]/[^/]+$")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
