# fish completion for dovrel

set -l commands toggle show hide new-shelf add make list quit
set -l kinds zip pdf jpeg png heic smaller

complete -c dovrel -f
complete -c dovrel -n "not __fish_seen_subcommand_from $commands" -a toggle -d 'Show or hide the shelf'
complete -c dovrel -n "not __fish_seen_subcommand_from $commands" -a show -d 'Show the shelf'
complete -c dovrel -n "not __fish_seen_subcommand_from $commands" -a hide -d 'Hide the shelf'
complete -c dovrel -n "not __fish_seen_subcommand_from $commands" -a new-shelf -d 'Start a new, empty shelf and show it'
complete -c dovrel -n "not __fish_seen_subcommand_from $commands" -a add -d 'Put files, a text or a link on the shelf'
complete -c dovrel -n "not __fish_seen_subcommand_from $commands" -a make -d 'Make a file from files and put it on the shelf'
complete -c dovrel -n "not __fish_seen_subcommand_from $commands" -a list -d 'Print the current shelf'
complete -c dovrel -n "not __fish_seen_subcommand_from $commands" -a quit -d 'End Dovrel'
complete -c dovrel -n "not __fish_seen_subcommand_from $commands" -l background -d 'Start Dovrel without its window'
complete -c dovrel -n "not __fish_seen_subcommand_from $commands" -s h -l help -d 'Print the commands'
complete -c dovrel -n "not __fish_seen_subcommand_from $commands" -l version -d 'Print the version'

complete -c dovrel -n "__fish_seen_subcommand_from add" -l text -x -d 'Put a text or a link on the shelf'
complete -c dovrel -n "__fish_seen_subcommand_from add" -F
complete -c dovrel -n "__fish_seen_subcommand_from make; and not __fish_seen_subcommand_from $kinds" -a zip -d 'A ZIP archive'
complete -c dovrel -n "__fish_seen_subcommand_from make; and not __fish_seen_subcommand_from $kinds" -a pdf -d 'A PDF document'
complete -c dovrel -n "__fish_seen_subcommand_from make; and not __fish_seen_subcommand_from $kinds" -a jpeg -d 'Pictures converted to JPEG'
complete -c dovrel -n "__fish_seen_subcommand_from make; and not __fish_seen_subcommand_from $kinds" -a png -d 'Pictures converted to PNG'
complete -c dovrel -n "__fish_seen_subcommand_from make; and not __fish_seen_subcommand_from $kinds" -a heic -d 'Pictures converted to HEIC'
complete -c dovrel -n "__fish_seen_subcommand_from make; and not __fish_seen_subcommand_from $kinds" -a smaller -d 'Pictures as JPEG at most 1600 pixels a side'
complete -c dovrel -n "__fish_seen_subcommand_from make; and __fish_seen_subcommand_from $kinds" -F
complete -c dovrel -n "__fish_seen_subcommand_from list" -l json -d 'As a JSON array'
