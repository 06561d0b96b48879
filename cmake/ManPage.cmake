# Makes the man page from the program's own --help text, so the two never differ.
#
#   cmake -DPROGRAM=path/to/quorvex -DVERSION=x.y.z -DOUTPUT=quorvex.1 -P cmake/ManPage.cmake
#
# The help text's shape (see src/app/CommandLine.h): its first line is "quorvex - summary";
# a line at the left margin that ends in ":" is a section heading; in a section, a line
# indented by two spaces is an entry (a term, then two or more spaces and its text), a line
# indented further continues the entry's text, and any other line is running text. The
# entries under "Usage:" are the synopsis.

cmake_minimum_required(VERSION 3.20)  # empty list elements (the blank lines) are kept

execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR help STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()

# CMake lists split at ";" and group at brackets: both are kept out of the way until the end.
string(REPLACE ";" "@SEMICOLON@" help "${help}")
string(REPLACE "[" "@OPEN@" help "${help}")
string(REPLACE "]" "@CLOSE@" help "${help}")

# Roff: backslashes, minus signs, and a line that would start with a control character.
function(roff_escape text out)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    if(text MATCHES "^[.']")
        set(text "\\&${text}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REGEX REPLACE "\n$" "" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
list(POP_FRONT lines title)
if(NOT title MATCHES "^quorvex - (.+)$")
    message(FATAL_ERROR "the help text does not start with \"quorvex - summary\": ${title}")
endif()
roff_escape("${CMAKE_MATCH_1}" summary)
string(TIMESTAMP date "%Y-%m-%d" UTC)  # SOURCE_DATE_EPOCH, when set

set(man ".TH QUORVEX 1 \"${date}\" \"quorvex ${VERSION}\" \"User Commands\"\n")
string(APPEND man ".SH NAME\nquorvex \\- ${summary}\n")
set(section "")
set(pending_paragraph FALSE)
foreach(line IN LISTS lines)
    if(line STREQUAL "")
        set(pending_paragraph TRUE)
    elseif(line MATCHES "^([^ ].*):$")
        string(TOUPPER "${CMAKE_MATCH_1}" heading)
        if(heading STREQUAL "USAGE")
            set(heading "SYNOPSIS")
        endif()
        if(section STREQUAL "SYNOPSIS")
            string(APPEND man ".fi\n")
        endif()
        set(section "${heading}")
        string(APPEND man ".SH ${heading}\n")
        if(section STREQUAL "SYNOPSIS")
            string(APPEND man ".nf\n")
        endif()
        set(pending_paragraph FALSE)
    elseif(section STREQUAL "SYNOPSIS")
        string(STRIP "${line}" text)
        roff_escape("${text}" text)
        string(APPEND man "${text}\n")
    elseif(line MATCHES "^  ([^ ].*)$")
        # An entry: the term, and its text after two or more spaces (or on the next lines).
        set(entry "${CMAKE_MATCH_1}")
        if(entry MATCHES "^(.*[^ ])   *([^ ].*)$")
            set(term "${CMAKE_MATCH_1}")
            set(text "${CMAKE_MATCH_2}")
        else()
            set(term "${entry}")
            set(text "")
        endif()
        roff_escape("${term}" term)
        string(APPEND man ".TP\n\\fB${term}\\fR\n")
        if(NOT text STREQUAL "")
            roff_escape("${text}" text)
            string(APPEND man "${text}\n")
        endif()
        set(pending_paragraph FALSE)
    else()
        string(STRIP "${line}" text)
        roff_escape("${text}" text)
        if(pending_paragraph)
            string(APPEND man ".PP\n")
        endif()
        string(APPEND man "${text}\n")
        set(pending_paragraph FALSE)
    endif()
endforeach()
if(section STREQUAL "SYNOPSIS")
    string(APPEND man ".fi\n")
endif()

string(REPLACE "@SEMICOLON@" ";" man "${man}")
string(REPLACE "@OPEN@" "[" man "${man}")
string(REPLACE "@CLOSE@" "]" man "${man}")
file(WRITE "${OUTPUT}" "${man}")
