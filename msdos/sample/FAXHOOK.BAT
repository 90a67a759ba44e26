ECHO OFF
REM Run by the fax program after each received fax: TOLVARN decides
REM whether it is forwarded. ECHO OFF without @, which DOS 3.0 lacks.
REM TOLVARN reads TOLVARN.CFG in the current directory: change to its own.
C:
CD \TOLVARN
REM Input from NUL: a fatal stop or a break then waits for no key.
TOLVARN.EXE <NUL
REM IF ERRORLEVEL n holds for n and every level above it: highest first.
IF ERRORLEVEL 255 GOTO FATAL
IF ERRORLEVEL 3 GOTO FAILED
IF ERRORLEVEL 2 GOTO KEEP
IF ERRORLEVEL 1 GOTO FORWARD
ECHO TOLVARN was broken off with Ctrl+Break
GOTO END
:FATAL
ECHO TOLVARN stopped or did not start: see the line above
GOTO END
:FAILED
ECHO TOLVARN failed: see C:\TOLVARN\TOLVARN.LOG
GOTO END
:KEEP
ECHO The sender is on the number list: not forwarded
GOTO END
:FORWARD
ECHO Forwarding the fax
REM Your forwarding command here.
:END
