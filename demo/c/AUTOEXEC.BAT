:      Standard DOS
@ECHO OFF
PROMPT $p$g
PATH C:\DOS;C:\UTIL
