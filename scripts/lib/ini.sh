# Reading and changing the small INI files of a state (the servers' appserver.ini, the client's
# zelto.INI). Source after common.sh. Section and key names match in any case, and a file may
# have CRLF line ends (the client's is edited on Windows too). Everything runs in the shell
# itself: a start reads and sets a dozen keys, and a tool's start for each (tr, grep, awk,
# mktemp, cat, rm) cost more here than the rest of what the start does in the shell.

# ini_get FILE SECTION KEY: the key's value in the INI file (nothing when missing); the first
# one, should the section or the key be there twice.
ini_get() {
    local line head inside='' section="[${2,,}]" key="${3,,}="
    [ -f "$1" ] || return 0
    while IFS= read -r line || [ -n "$line" ]; do
        line=${line//$'\r'/}
        head=${line:0:${#key}}
        if [[ $line == \[* ]]; then
            inside=''
            [ "${line,,}" != "$section" ] || inside=1
        elif [ -n "$inside" ] && [ "${head,,}" = "$key" ]; then
            printf '%s\n' "${line:${#key}}"
            return 0
        fi
    done <"$1"
}

# ini_set FILE SECTION KEY VALUE: sets the key where it first stands in the section (its other
# lines there go), else adds it at the end of the section (its first appearance), or in a new
# section at the end of the file. The file is written with LF line ends.
ini_set() {
    local file=$1 line head inside='' done='' text='' section="[${2,,}]" key="${3,,}=" new="$3=$4"
    while IFS= read -r line || [ -n "$line" ]; do
        line=${line//$'\r'/}
        head=${line:0:${#key}}
        if [[ $line == \[* ]]; then
            if [ -n "$inside" ] && [ -z "$done" ]; then
                text+=$new$'\n'
                done=1
            fi
            inside=''
            [ "${line,,}" != "$section" ] || inside=1
            text+=$line$'\n'
        elif [ -n "$inside" ] && [ "${head,,}" = "$key" ]; then
            [ -n "$done" ] || text+=$new$'\n'
            done=1
        else
            text+=$line$'\n'
        fi
    done <"$file"
    if [ -z "$done" ]; then
        [ -n "$inside" ] || text+="[$2]"$'\n'
        text+=$new$'\n'
    fi
    printf '%s' "$text" >"$file"
}

# ini_has_key FILE KEY: true when a line of the file, in any section, sets KEY.
ini_has_key() {
    local line head key="${2,,}="
    [ -f "$1" ] || return 1
    while IFS= read -r line || [ -n "$line" ]; do
        line=${line//$'\r'/}
        head=${line:0:${#key}}
        [ "${head,,}" != "$key" ] || return 0
    done <"$1"
    return 1
}

# ini_add_key FILE SECTION KEY VALUE: adds KEY=VALUE at the top of [SECTION] (its first
# appearance), or in a new section at the end of the file (made when missing); every other line
# stays as it was, line ends included.
ini_add_key() {
    local file=$1 line text='' added='' section="[${2,,}]"
    if [ -s "$file" ]; then
        while IFS= read -r line || [ -n "$line" ]; do
            text+=$line$'\n'
            if [ -z "$added" ]; then
                line=${line//$'\r'/}
                if [ "${line,,}" = "$section" ]; then
                    text+="$3=$4"$'\n'
                    added=1
                fi
            fi
        done <"$file"
        if [ -n "$added" ]; then
            printf '%s' "$text" >"$file"
        else
            printf '\n[%s]\n%s=%s\n' "$2" "$3" "$4" >>"$file"
        fi
    else
        printf '[%s]\n%s=%s\n' "$2" "$3" "$4" >"$file"
    fi
}
