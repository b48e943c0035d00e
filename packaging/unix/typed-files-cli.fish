# fish completion for typed-files-cli: its options with their descriptions, a file after
# --data, nothing after --wait (a number of seconds), input files otherwise.
complete -c typed-files-cli -s d -l data -r -F -d 'the data file (default File.dat)'
complete -c typed-files-cli -s f -l force -d 'empty and write the data file even when it holds no whole number of records or reads as text'
complete -c typed-files-cli -s l -l list -d 'list the records of the existing data file and change nothing'
complete -c typed-files-cli -s w -l wait -x -d 'how long to wait for another run, in seconds'
complete -c typed-files-cli -s t -l trace -d 'report each record operation on standard error'
complete -c typed-files-cli -s h -l help -d 'show the help and exit'
complete -c typed-files-cli -s V -l version -d 'show the version and exit'
