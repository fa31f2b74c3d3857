# The files a player's system gets from the game, relative to the root, and nothing else.
set(expected_files
    usr/${BINDIR}/bailsnap
    usr/share/applications/org.example.bailsnap.desktop
    usr/share/doc/bailsnap/changelog.Debian.gz
    usr/share/doc/bailsnap/copyright
    usr/share/icons/hicolor/16x16/apps/org.example.bailsnap.png
    usr/share/icons/hicolor/32x32/apps/org.example.bailsnap.png
    usr/share/icons/hicolor/48x48/apps/org.example.bailsnap.png
    usr/share/icons/hicolor/64x64/apps/org.example.bailsnap.png
    usr/share/icons/hicolor/128x128/apps/org.example.bailsnap.png
    usr/share/man/man6/bailsnap.6.gz
    usr/share/metainfo/org.example.bailsnap.metainfo.xml
)
list(SORT expected_files)

# files_under(ROOT OUT): every file and link below ROOT, relative to it, sorted.
function(files_under root out)
    file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
    list(SORT found)
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# expect_same_files(WHAT ACTUAL EXPECTED): fails naming every file missing and every file extra.
function(expect_same_files what actual expected)
    set(missing ${expected})
    list(REMOVE_ITEM missing ${actual})
    set(extra ${actual})
    list(REMOVE_ITEM extra ${expected})
    if(missing OR extra)
        list(JOIN missing "\n  " missing)
        list(JOIN extra "\n  " extra)
        message(FATAL_ERROR "${what}\nmissing:\n  ${missing}\nunexpected:\n  ${extra}")
    endif()
endfunction()
