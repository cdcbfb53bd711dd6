# knr_shared_library_name(DEVELOPMENT_LINK VARIABLE): the file name a library opened while the
# program runs is asked for by, the versioned name its development link (libfoo.so) points to,
# so that the library opened is of the version the headers were.
function(knr_shared_library_name link variable)
    get_filename_component(name ${link} NAME)
    if(IS_SYMLINK ${link})
        file(READ_SYMLINK ${link} target)
        get_filename_component(name ${target} NAME)
    endif()
    set(${variable} ${name} PARENT_SCOPE)
endfunction()
