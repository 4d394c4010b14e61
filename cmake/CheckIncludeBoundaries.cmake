# Fails when a source file includes across a boundary of the architecture. Includes are written by
# path from the project root ("app/model/M3UChannel.h"), so a boundary is a pair of path patterns.
# Usage: cmake -DROOT=<project folder> -P CheckIncludeBoundaries.cmake
#
# The screen libraries stand on each other one way, lowest first: a screen folder includes only
# the screen folders below its own rank, and nothing under them includes a screen folder.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "Pass -DROOT=<project folder>")
endif()

set(rules "")
# boundary(NAME FROM <regex> [EXCEPT <regex>] INCLUDES <regex>): files whose path matches FROM (and
# not EXCEPT) must include nothing whose path matches INCLUDES.
macro(boundary name)
  cmake_parse_arguments(B "" "FROM;EXCEPT;INCLUDES" "" ${ARGN})
  list(APPEND rules ${name})
  set(rule_${name}_from "${B_FROM}")
  set(rule_${name}_except "${B_EXCEPT}")
  set(rule_${name}_includes "${B_INCLUDES}")
endmacro()

# Screen folders by rank: each may include the ranks below it only.
set(screen_ranks guidescreens=1 player=2 vod=3 browser=4 playlists=5 shell=6)
set(screens "")
foreach(entry ${screen_ranks})
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 area)
  list(GET pair 1 rank)
  list(APPEND screens ${area})
  set(rank_${area} ${rank})
endforeach()
list(JOIN screens "|" screen_alternatives)

boundary(player-module-stands-alone FROM "^Orvane/" INCLUDES "^app/")
boundary(slider-knows-no-playback FROM "^Pellix/" INCLUDES "^(app|Orvane|Castra|Lumen)/")
boundary(platform-below-the-kit FROM "^platform/" EXCEPT "^platform/ui/" INCLUDES "^platform/ui/")
boundary(portal-clients-are-siblings FROM "^app/stb/" INCLUDES "^app/xtream/")
boundary(screens-read-through-models FROM "^app/(player|browser|playlists|guidescreens|vod)/"
         INCLUDES "^platform/(sql|net)/")
boundary(core-below-the-screens FROM "^(platform|Orvane|Castra|Lumen|Pellix|app/(model|storage|xtream|stb|guide|indexing|playback|ui))/"
         INCLUDES "^app/(${screen_alternatives})/")
boundary(one-network-client FROM "." EXCEPT "^platform/net/"
         INCLUDES "(^|/)QNetwork(AccessManager|Reply|Request)(\\.h)?$")
foreach(from ${screens})
  foreach(to ${screens})
    if(NOT from STREQUAL to AND NOT rank_${to} LESS rank_${from})
      boundary(screens-depend-downward-${from}-${to} FROM "^app/${from}/" INCLUDES "^app/${to}/")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE sources RELATIVE "${ROOT}"
     "${ROOT}/platform/*.h" "${ROOT}/platform/*.cpp" "${ROOT}/app/*.h" "${ROOT}/app/*.cpp"
     "${ROOT}/Orvane/*.h" "${ROOT}/Orvane/*.cpp" "${ROOT}/Castra/*.h" "${ROOT}/Castra/*.cpp"
     "${ROOT}/Lumen/*.h" "${ROOT}/Lumen/*.cpp"
     "${ROOT}/Pellix/*.h" "${ROOT}/Pellix/*.cpp")

set(violations 0)
foreach(source ${sources})
  set(applicable "")
  foreach(rule ${rules})
    if(source MATCHES "${rule_${rule}_from}"
       AND (rule_${rule}_except STREQUAL "" OR NOT source MATCHES "${rule_${rule}_except}"))
      list(APPEND applicable ${rule})
    endif()
  endforeach()
  if(NOT applicable)
    continue()
  endif()
  file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "include[ \t]*[\"<]([^\">]+)[\">]")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    foreach(rule ${applicable})
      if(included MATCHES "${rule_${rule}_includes}")
        message("${source}: includes ${included} (boundary ${rule})")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

list(LENGTH sources checked)
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) cross a boundary")
endif()
message("Include boundaries hold in ${checked} files")
