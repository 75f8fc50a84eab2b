# The man page's title line names the project's version:
# cmake -Dman_page=doc/tarno.1 -Dversion=4.1 -P man_page_version.cmake
file(STRINGS "${man_page}" title REGEX "^\\.TH ")
if(NOT title MATCHES "\"Tarno ${version}\"")
  message(FATAL_ERROR "${man_page} has '${title}'; the project's version is ${version}")
endif()
