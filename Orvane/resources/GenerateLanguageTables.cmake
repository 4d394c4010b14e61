# Writes the two language tables of the player module in the strings-file form
# ("key" = "value";) from iso-codes' ISO 639-2 data:
#  - ISO639.strings: every code a media container may carry (alpha-3 terminology and
#    bibliographic codes, and alpha-2 codes) to the language name;
#  - BCP47.strings: one tag per language (the alpha-2 code when there is one, as BCP 47 wants,
#    else the alpha-3 code) to its name, for the preferred-language setting.
# Usage: cmake -DINPUT=iso_639-2.json -DOUTPUT_DIR=dir -P GenerateLanguageTables.cmake
# Language codes are also valid variable names: quoted codes in if() must stay strings.
cmake_policy(SET CMP0054 NEW)
file(READ "${INPUT}" json)
string(JSON count LENGTH "${json}" "639-2")
math(EXPR last "${count} - 1")
set(iso "")
set(bcp "")
foreach(i RANGE ${last})
  string(JSON entry GET "${json}" "639-2" ${i})
  string(JSON name GET "${entry}" name)
  string(REPLACE "\\" "\\\\" name "${name}")
  string(REPLACE "\"" "\\\"" name "${name}")
  string(JSON alpha3 GET "${entry}" alpha_3)
  string(JSON alpha2 ERROR_VARIABLE noAlpha2 GET "${entry}" alpha_2)
  string(JSON biblio ERROR_VARIABLE noBibliographic GET "${entry}" bibliographic)
  # Reserved ranges and special codes name no language a track could be in.
  if(alpha3 MATCHES "^q[a-t][a-z]$" OR alpha3 STREQUAL "und" OR alpha3 STREQUAL "zxx"
     OR alpha3 STREQUAL "mul" OR alpha3 STREQUAL "mis")
    continue()
  endif()
  string(APPEND iso "\"${alpha3}\" = \"${name}\";\n")
  if(NOT noBibliographic AND NOT biblio STREQUAL "${alpha3}")
    string(APPEND iso "\"${biblio}\" = \"${name}\";\n")
  endif()
  if(NOT noAlpha2)
    string(APPEND iso "\"${alpha2}\" = \"${name}\";\n")
    string(APPEND bcp "\"${alpha2}\" = \"${name}\";\n")
  else()
    string(APPEND bcp "\"${alpha3}\" = \"${name}\";\n")
  endif()
endforeach()
file(WRITE "${OUTPUT_DIR}/ISO639.strings" "${iso}")
file(WRITE "${OUTPUT_DIR}/BCP47.strings" "${bcp}")
