cmake_minimum_required(VERSION 3.25)
# Makes TARGET (the build's assets folder) hold a link to every entry of SOURCE (the source
# tree's assets/), beside what the build writes there itself (the packed rigs in Rigs/).
# Run with: cmake -DSOURCE=... -DTARGET=... -P LinkAssets.cmake
if(NOT SOURCE OR NOT TARGET)
  message(FATAL_ERROR "LinkAssets.cmake needs -DSOURCE=<source assets> -DTARGET=<build assets>")
endif()

# Older builds made the whole folder one link to the source tree; a link is replaced, never
# followed.
if(IS_SYMLINK "${TARGET}")
  file(REMOVE "${TARGET}")
endif()
file(MAKE_DIRECTORY "${TARGET}")

# Folders the build fills itself: never linked to the source tree.
set(BUILD_OWNED Rigs)

file(GLOB entries RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(entry ${entries})
  if(entry IN_LIST BUILD_OWNED)
    continue()
  endif()
  set(link "${TARGET}/${entry}")
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" current)
    if(current STREQUAL "${SOURCE}/${entry}")
      continue()
    endif()
    file(REMOVE "${link}")
  elseif(EXISTS "${link}")
    message(FATAL_ERROR "${link} is not a link to the source assets; remove it and build again")
  endif()
  file(CREATE_LINK "${SOURCE}/${entry}" "${link}" SYMBOLIC)
endforeach()

# Links whose source entry is gone.
file(GLOB present "${TARGET}/*")
foreach(link ${present})
  if(IS_SYMLINK "${link}" AND NOT EXISTS "${link}")
    file(REMOVE "${link}")
  endif()
endforeach()
