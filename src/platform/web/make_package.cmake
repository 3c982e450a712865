# Fills the browser's data package and draws the app icons (cmake -P, run by the web build).
# In: TOOL (native aquaturn), SOURCE (source tree), PACKAGE (package folder), SITE (site folder).
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGV0} ${ARGV1} failed (${status}): ${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${PACKAGE}/data)
file(MAKE_DIRECTORY ${PACKAGE}/data)
file(COPY ${SOURCE}/data/tuning.json ${SOURCE}/data/build.json ${SOURCE}/data/levels
     DESTINATION ${PACKAGE}/data)
run(${TOOL} masks --out ${PACKAGE}/data/masks)
run(${TOOL} font --out ${PACKAGE}/data/font)

# The sounds are not in the package: the browser synthesises them. The native tool's .wav files
# go beside it, for aquaturn_web_digest to check that both make the same samples.
run(${TOOL} sounds --out ${PACKAGE}/native_sounds)

# Icons: layout 9's board, nearly square, with its two kinds of water running towards the bowls
# (before the win's confetti), drawn by the game's renderer and cut to the board.
set(shots ${PACKAGE}/icon_shots)
file(REMOVE_RECURSE ${shots})
run(${TOOL} shot --level 9 --solve --at 3 --width 512 --height 512 --out ${shots})
file(MAKE_DIRECTORY ${SITE}/icons)
find_program(CONVERT convert REQUIRED)
# 128 colours without dithering look the same at these sizes and are a third of the download.
foreach(size 512 192 180)
  run(${CONVERT} ${shots}/shot_3.00.png -gravity center -crop 360x360+0+0 +repage
      -resize ${size}x${size} +dither -colors 128 -define png:compression-level=9
      PNG8:${SITE}/icons/icon-${size}.png)
endforeach()

file(TOUCH ${PACKAGE}/.stamp)
