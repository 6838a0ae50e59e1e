# Writes help2man's include file that puts the "Examples:" of --help into the man page as they
# are written: unfilled, so that no line is joined, reflowed or hyphenated, and with groff's
# special characters escaped, so that a command reads exactly as it is typed.
#   cmake -DPROGRAM=<orvilane-convert> -DOUTPUT=<file.h2m> -P ManPageExamples.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()
set(heading "\nExamples:\n")
string(FIND "${help}" "${heading}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} --help has no Examples:")
endif()
string(LENGTH "${heading}" length)
math(EXPR at "${at} + ${length}")
string(SUBSTRING "${help}" ${at} -1 examples)

# A backslash is groff's escape; a minus sign typed as "-" may print as a hyphen; a line that
# starts with "." or "'" would be a request.
string(REPLACE "\\" "\\e" examples "${examples}")
string(REPLACE "-" "\\-" examples "${examples}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" examples "${examples}")

# "=": in place of the section help2man would make of the same text.
file(WRITE "${OUTPUT}" "[=EXAMPLES]\n.nf\n${examples}.fi\n")
