# A page of the documentation tells the reader what the program does:
# cmake -Dpage=README.md -Dtext="its last 75 characters" -P says.cmake
file(READ "${page}" content)
string(REGEX REPLACE "[ \n]+" " " content "${content}")
string(FIND "${content}" "${text}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${page} does not say: ${text}")
endif()
