# bash completion for orvilane-convert: its options, the names of its formats and styles, and files.
# Plain bash, so that it needs nothing but itself once bash-completion has loaded it.

_orvilane_convert()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local formats="html text markdown csv json urls"
    local styles="dash paren"
    local options="--format --style --remove-dates --output --folder --unique --bom --stats --check-links
        --drop-dead --update-moved --per-host --connections --timeout --user-agent --help --version"
    COMPREPLY=()

    # A value given with "=": bash splits "--format=cs" into "--format" "=" "cs" when "=" is one of
    # its word breaks, and keeps it one word when it is not.
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == --*=* ]]; then
        prev=${cur%%=*}
        cur=${cur#*=}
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
    --folder)
        # A folder path inside the bookmark file: nothing to offer.
        return
        ;;
    --per-host | --connections | --timeout | --user-agent)
        # A number or a text of the user's own: nothing to offer.
        return
        ;;
    -o | --output)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
        ;;
    esac

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -F _orvilane_convert orvilane-convert
