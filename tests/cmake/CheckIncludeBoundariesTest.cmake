# Runs the include-boundary check over small trees: a tree that keeps every boundary passes, and
# each planted include fails it, naming the file and the boundary it crosses.
# Usage: cmake -DCHECK=<CheckIncludeBoundaries.cmake> -DWORK=<scratch folder> -P CheckIncludeBoundariesTest.cmake
cmake_minimum_required(VERSION 3.25)

# Includes every allowed direction once, so a rule that is too wide fails the clean tree.
set(clean_tree
  "platform/ui/core/View.h=platform/text/Strings.h"
  "platform/net/HttpClient.cpp=QNetworkAccessManager"
  "Orvane/player/QVPlayer.h=platform/settings/AppDefaults.h"
  "app/storage/manager/M3UManager.h=platform/sql/DatabasePool.h"
  "app/player/ChannelPlayback.h=Orvane/player/QVPlayer.h"
  "app/vod/FilmView.h=app/player/PlayerView.h"
  "app/player/PlayerView.h=app/guidescreens/GuideView.h"
  "app/player/ChannelBar.h=Pellix/PellixView.h"
  "Pellix/PellixView.h=platform/ui/services/Haptic.h"
  "app/browser/ChannelView.h=app/vod/FilmView.h"
  "app/playlists/SourcesView.h=app/browser/ChannelView.h"
  "app/shell/AppServices.h=app/playlists/SourcesView.h"
  "app/shell/AppServices.cpp=platform/sql/DatabasePool.h")

# A planted file, what it includes, and the boundary the check must name.
set(plants
  "Orvane/engine/MPV.cpp=app/model/M3UChannel.h=player-module-stands-alone"
  "platform/settings/UserDefaults.cpp=platform/ui/core/View.h=platform-below-the-kit"
  "app/stb/STBChannel.h=app/xtream/XTCKeys.h=portal-clients-are-siblings"
  "app/browser/ChannelModel.cpp=platform/sql/Database.h=screens-read-through-models"
  "app/vod/FilmModel.cpp=platform/net/HttpClient.h=screens-read-through-models"
  "app/storage/loaded/M3UPlaylistInfo.h=app/browser/ChannelView.h=core-below-the-screens"
  "app/guide/refresh/GuideRefresh.cpp=QtNetwork/QNetworkReply=one-network-client"
  "app/player/PlayerView.h=app/browser/ChannelView.h=screens-depend-downward-player-browser"
  "app/guidescreens/GuideView.h=app/player/PlayerView.h=screens-depend-downward-guidescreens-player"
  "app/browser/ChannelView.h=app/playlists/SourcesView.h=screens-depend-downward-browser-playlists"
  "Pellix/Pellix.h=Orvane/model/PlaybackInfo.h=slider-knows-no-playback")

function(write_tree root)
  file(REMOVE_RECURSE "${root}")
  foreach(entry ${clean_tree})
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 path)
    list(GET pair 1 included)
    file(WRITE "${root}/${path}" "#pragma once\n#include <vector>\n#include \"${included}\"\n")
  endforeach()
endfunction()

function(run_check root out_result out_output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

set(failures "")
write_tree("${WORK}/clean")
run_check("${WORK}/clean" result output)
if(NOT result EQUAL 0)
  list(APPEND failures "a clean tree failed:\n${output}")
endif()

set(index 0)
foreach(entry ${plants})
  string(REPLACE "=" ";" triple "${entry}")
  list(GET triple 0 path)
  list(GET triple 1 included)
  list(GET triple 2 boundary)
  set(root "${WORK}/plant${index}")
  math(EXPR index "${index} + 1")
  write_tree("${root}")
  file(APPEND "${root}/${path}" "  #  include \"${included}\" // planted\n")
  run_check("${root}" result output)
  if(result EQUAL 0)
    list(APPEND failures "${path} including ${included} passed")
  elseif(NOT output MATCHES "${path}: includes ${included} \\(boundary ${boundary}\\)")
    list(APPEND failures "${path} including ${included} did not name ${boundary}:\n${output}")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
list(LENGTH plants planted)
message("The check passed the clean tree and caught ${planted} planted includes")
