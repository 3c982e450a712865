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
# The interface font; each right-to-left language's own glyphs apart, in the site, fetched when
# the language is chosen (they are not in every player's download).
run(${TOOL} font --out ${PACKAGE}/data/font --split)
file(MAKE_DIRECTORY ${SITE}/font)
file(GLOB language_atlases ${PACKAGE}/data/font/font_*.atlas)
foreach(f ${language_atlases})
  get_filename_component(name ${f} NAME)
  file(RENAME ${f} ${SITE}/font/${name})
endforeach()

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
# 48 colours without dithering look the same at these sizes (the board has few: the pipes, two
# kinds of water, the panel) and are less than half the download of full colour.
foreach(size 512 192 180)
  run(${CONVERT} ${shots}/shot_3.00.png -gravity center -crop 360x360+0+0 +repage
      -resize ${size}x${size} +dither -colors 48 -define png:compression-level=9
      PNG8:${SITE}/icons/icon-${size}.png)
endforeach()

file(TOUCH ${PACKAGE}/.stamp)
