# shellcheck shell=bash
# What the scripts share to check what they are given, sourced by each before it does any work.
# A script's help is its opening comment; whatever it does not take it refuses in one line
# naming it, with status 2.

me=$(basename "$(dirname "$0")")/$(basename "$0")

# The script's opening comment without its '#'s.
help_text() {
    awk 'NR == 1 { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "$0"
}

refuse() {
    echo "$me: $*; see $me --help" >&2
    exit 2
}

# answer_help "$@": prints the help and exits when it is asked for.
answer_help() {
    case ${1:-} in
    -h | --help) help_text; exit 0 ;;
    esac
}

# no_arguments "$@": for a script that takes none but --help.
no_arguments() {
    answer_help "$@"
    [ $# -eq 0 ] || unknown "$1"
}

# unknown "$1": refuses an argument the script's own loop does not know.
unknown() {
    case $1 in
    -*) refuse "unknown option '$1'" ;;
    *) refuse "unexpected argument '$1'" ;;
    esac
}

# needs_value "$@" in an option's branch: the option has a value after it.
needs_value() {
    if [ $# -lt 2 ] || [[ $2 == --* ]]; then
        refuse "$1 needs a value"
    fi
}

# whole_number WHAT VALUE LEAST: VALUE is a whole number from LEAST.
whole_number() {
    if ! [[ $2 =~ ^[0-9]{1,18}$ ]] || [ "$2" -lt "$3" ]; then
        refuse "$1 takes a whole number from $3, not '$2'"
    fi
}

# Whether the environment variable NAME, if set and not empty, is a whole number from LEAST.
env_whole_number() {
    [ -z "${!1:-}" ] || whole_number "$1" "${!1}" "$2"
}

# env_one_of NAME CHOICE...: the environment variable, if set and not empty, is one of them.
env_one_of() {
    local name=$1 choice
    shift
    [ -n "${!name:-}" ] || return 0
    for choice in "$@"; do
        [ "${!name}" != "$choice" ] || return 0
    done
    choice="$*"
    refuse "$name takes ${choice// / or }, not '${!name}'"
}

# env_program NAME: the environment variable, if set and not empty, names a program that runs.
env_program() {
    [ -z "${!1:-}" ] || [ -x "${!1}" ] || refuse "$1 names no program that runs: '${!1}'"
}
