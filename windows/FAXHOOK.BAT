@ECHO OFF
PUSHD "%~dp0"
REM Run after each received fax: TOLVARN decides whether it is forwarded,
REM in this folder; PUSHD maps a drive letter to it when it is on a share.
REM A negative code is no answer of TOLVARN's: the system ended it (a
REM crash), so it is asked first. IF ERRORLEVEL n holds for n and every
REM code above it, so the highest code is asked next. The folder's name
REM stays in quotes: a name with & or ( in it is no command.
TOLVARN.EXE
IF %ERRORLEVEL% LSS 0 GOTO CRASHED
IF ERRORLEVEL 255 GOTO FATAL
IF ERRORLEVEL 3 GOTO FAILED
IF ERRORLEVEL 2 GOTO KEEP
IF ERRORLEVEL 1 GOTO FORWARD
ECHO TOLVARN in "%~dp0" was broken off with Ctrl+Break
GOTO END
:CRASHED
ECHO TOLVARN in "%~dp0" crashed (status %ERRORLEVEL%): the fax was not decided
GOTO END
:FATAL
ECHO TOLVARN in "%~dp0" stopped on a failure it could not handle
GOTO END
:FAILED
ECHO TOLVARN failed: see "%~dp0TOLVARN.LOG"
GOTO END
:KEEP
ECHO The sender is on the number list in "%~dp0NUMBERS.DAT": not forwarded
GOTO END
:FORWARD
ECHO Forwarding the fax
REM Your forwarding command here.
:END
POPD
