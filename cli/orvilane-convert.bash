# bash completion for orvilane-convert: its options, the names of its formats, styles, source
# kinds and sort keys, the user's browser profiles, and files. Plain bash, so that it needs nothing
# but itself and the program once bash-completion has loaded it. The lists of formats, kinds and
# sort keys are the program's own tables; a test holds them to those.

# The names of files and folders that start with the word.
_orvilane_convert_files()
{
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$1")
}

# The profiles the program finds, as --profile names them (BROWSER/NAME), that start with the word;
# a name may hold spaces, so each is one reply.
_orvilane_convert_profiles()
{
    local browser name folder
    COMPREPLY=()
    while IFS=$'\t' read -r browser name folder; do
        [[ $browser/$name == "$1"* ]] && COMPREPLY+=("$browser/$name")
    done < <("${2:-orvilane-convert}" --list-profiles 2>/dev/null)
}

_orvilane_convert()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local formats="markdown csv json text urls xbel org html netscape"
    local kinds="html chromium firefox-json jsonlz4 places xbel pinboard raindrop pocket-csv instapaper-csv
        pocket-html instapaper-html uri-list orvilane-json"
    local styles="dash paren"
    local sortKeys="title url added visited"
    local uniques="exact same-page"
    # A few legacy charsets bookmark files were written in; any label iconv knows is taken.
    local charsets="GBK Big5 Shift_JIS EUC-JP EUC-KR KOI8-R windows-1250 windows-1251 ISO-8859-2 x-mac-roman"
    local options="--format --style --remove-dates --output --folder --unique --merge --duplicates --bom
        --spreadsheet --stats
        --from-charset --from --profile --list-profiles --check-links --drop-dead --update-moved --per-host
        --prune-empty --sort --connections --timeout --user-agent --help --version"
    COMPREPLY=()

    # After "--" every word is a file, whatever it starts with; a "--" that is an option's value
    # ends nothing.
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == -- && ${COMP_WORDS[i - 1]} != @(-f|--format|-s|--style|-o|--output|--folder|--sort|--from-charset|--from|--profile|--per-host|--connections|--timeout|--user-agent) ]]; then
            _orvilane_convert_files "$cur"
            return
        fi
    done

    # A value given with "=": bash splits "--format=cs" into "--format" "=" "cs" when "=" is one of
    # its word breaks, and keeps it one word when it is not.
    local assigned=1
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == --*=* ]]; then
        prev=${cur%%=*}
        cur=${cur#*=}
    else
        assigned=
    fi

    case $prev in
    -f | --format)
        mapfile -t COMPREPLY < <(compgen -W "$formats" -- "$cur")
        return
        ;;
    -s | --style)
        mapfile -t COMPREPLY < <(compgen -W "$styles" -- "$cur")
        return
        ;;
    --sort)
        # A key, then its one modifier after a comma.
        if [[ $cur == *,* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "${cur%%,*},folders-first" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$sortKeys" -- "$cur")
        fi
        return
        ;;
    --unique)
        # Its rule comes only after "=": the word after a bare --unique is a file.
        if [[ -n $assigned ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$uniques" -- "$cur")
            return
        fi
        ;;
    --from-charset)
        mapfile -t COMPREPLY < <(compgen -W "$charsets" -- "$cur")
        return
        ;;
    --from)
        mapfile -t COMPREPLY < <(compgen -W "$kinds" -- "$cur")
        return
        ;;
    --profile)
        _orvilane_convert_profiles "$cur" "${COMP_WORDS[0]}"
        return
        ;;
    --folder)
        # A folder path inside the bookmark file: nothing to offer.
        return
        ;;
    --per-host | --connections | --timeout | --user-agent)
        # A number or a text of the user's own: nothing to offer.
        return
        ;;
    -o | --output)
        _orvilane_convert_files "$cur"
        return
        ;;
    esac

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    _orvilane_convert_files "$cur"
}
complete -F _orvilane_convert orvilane-convert
