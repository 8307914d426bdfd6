# Writes each entry of a compile_commands.json as one line of OUT: the folder the
# command runs in, the source file and the command, separated by tabs.
#
#   cmake -DCOMMANDS=compile_commands.json -DOUT=list.txt -P list_compile_commands.cmake
file(READ "${COMMANDS}" json)
string(JSON count LENGTH "${json}")
set(lines "")
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON entry GET "${json}" ${i})
    string(JSON directory GET "${entry}" directory)
    string(JSON source GET "${entry}" file)
    string(JSON command GET "${entry}" command)
    string(APPEND lines "${directory}\t${source}\t${command}\n")
  endforeach()
endif()
file(WRITE "${OUT}" "${lines}")
