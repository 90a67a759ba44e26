# shellcheck shell=sh disable=SC2034 # settings_error is the including script's
# Reads hook.conf as data, never as shell: NAME=value lines, blank lines and
# # comments; a value may stand in double or single quotes, without escapes.
# Built into each script that reads the settings.

settings_names='TOLVARN_DIR TOLVARN_PROGRAM TOLVARN_HOOK SENDER_FORM RUN_AS RUN_TIMEOUT'
settings_names="$settings_names SET_ASIDE_KEEP ON_ERROR ALERT_COMMAND FORWARD_COMMAND"
settings_names="$settings_names FORWARD_MAILTO FORWARD_FAXNUMBER"

settings_newline='
'

# Goes through the lines of the file read, settings_text: with "check" only
# looks at them, with "set" also assigns them. A line that is not a known
# setting sets settings_error, naming the file and the line, and returns 1.
settings_pass() {
    settings_number=0
    settings_rest=$settings_text
    while [ -n "$settings_rest" ]; do
        settings_line=${settings_rest%%"$settings_newline"*}
        case $settings_rest in
        *"$settings_newline"*) settings_rest=${settings_rest#*"$settings_newline"} ;;
        *) settings_rest= ;;
        esac
        settings_number=$((settings_number + 1))
        case $settings_line in
        *[!\ \	]*) ;;
        *) continue ;;
        esac
        case ${settings_line#"${settings_line%%[! 	]*}"} in
        '#'*) continue ;;
        esac
        settings_error="$1, line $settings_number: not a setting NAME=value"
        settings_name=${settings_line%%=*}
        settings_value=${settings_line#*=}
        case $settings_name in
        "$settings_line" | '' | [0-9]* | *[!A-Za-z0-9_]*) return 1 ;;
        esac
        case $settings_value in
        \"*\")
            settings_value=${settings_value#\"}
            settings_value=${settings_value%\"}
            case $settings_value in *[\"\$\`\\]*) return 1 ;; esac
            ;;
        \'*\')
            settings_value=${settings_value#\'}
            settings_value=${settings_value%\'}
            case $settings_value in *\'*) return 1 ;; esac
            ;;
        *[!A-Za-z0-9_.,:/+@%=-]*) return 1 ;;
        esac
        case " $settings_names " in
        *" $settings_name "*) ;;
        *)
            settings_error="$1, line $settings_number: unknown setting $settings_name"
            return 1
            ;;
        esac
        [ "$2" = set ] && eval "$settings_name=\$settings_value"
    done
    settings_error=
}

# Reads the settings file, in one go (the shell's read takes a byte a call):
# all of it, or nothing when any line is wrong.
read_settings() {
    settings_error="$1 cannot be read"
    [ -r "$1" ] || return 1
    settings_text=$(cat -- "$1") || return 1
    settings_pass "$1" check && settings_pass "$1" set
}
