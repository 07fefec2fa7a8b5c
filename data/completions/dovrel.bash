# bash completion for dovrel

_dovrel()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local -a words
    if ((COMP_CWORD == 1)); then
        words=(toggle show hide new-shelf add make list quit --background --help --version)
    else
        case ${COMP_WORDS[1]} in
        add)
            if ((COMP_CWORD == 2)) && [[ $cur == -* ]]; then
                words=(--text - --)
            elif [[ ${COMP_WORDS[2]} != --text && ${COMP_WORDS[2]} != - ]]; then
                compopt -o filenames
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                return
            fi
            ;;
        make)
            if ((COMP_CWORD == 2)); then
                words=(zip pdf jpeg png heic smaller)
            else
                compopt -o filenames
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                return
            fi
            ;;
        list)
            ((COMP_CWORD == 2)) && words=(--json)
            ;;
        esac
    fi
    mapfile -t COMPREPLY < <(compgen -W "${words[*]}" -- "$cur")
}
complete -F _dovrel dovrel
