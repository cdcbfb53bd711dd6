# Installing like any desktop program, and the Debian package (cpack -G DEB): the program and
# its tools in bin, the sample data in share/knr-40a/samples (the installed program starts from
# it), a desktop entry, an icon drawn by the build, AppStream metadata, manual pages and the
# user guide.
include(GNUInstallDirs)

string(TOLOWER ${KNR_MODEL_NAME} KNR_PACKAGE_NAME)
set(KNR_APP_ID jp.kanarie.KNR40A)
set(knr_packaging ${CMAKE_CURRENT_LIST_DIR})
set(knr_packaging_out ${CMAKE_BINARY_DIR}/packaging)
set(knr_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${KNR_PACKAGE_NAME})

# What an install creates is readable by everyone, whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS ${KNR_MODEL_NAME} hy3tool in4tool ticket4sp
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The web service's module, opened by the program when the service first starts.
install(TARGETS knr_remote_module LIBRARY DESTINATION ${KNR_REMOTE_MODULE_DESTINATION})

get_property(knr_sample_data GLOBAL PROPERTY KNR_SAMPLE_DATA_DIR)
install(DIRECTORY ${knr_sample_data}/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/${KNR_PACKAGE_NAME}/samples
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        FILES_MATCHING PATTERN "*.hy3" PATTERN "*tp.csv" PATTERN "*.4SP" PATTERN "*.mid"
                       PATTERN "*.wav" PATTERN "*.mp3")

# The icon: one SVG and the usual PNG sizes, drawn from the same shapes.
add_executable(makeicon ${knr_packaging}/makeicon.cpp)
target_link_libraries(makeicon PRIVATE Qt6::Gui)
set(knr_icon_sizes 16 22 24 32 48 64 128 256)
set(knr_icons ${knr_packaging_out}/icons/scalable/${KNR_APP_ID}.svg)
foreach(size ${knr_icon_sizes})
    list(APPEND knr_icons ${knr_packaging_out}/icons/${size}x${size}/${KNR_APP_ID}.png)
endforeach()
add_custom_command(
    OUTPUT ${knr_icons}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:makeicon> ${knr_packaging_out}/icons ${KNR_APP_ID}
    DEPENDS makeicon
    COMMENT "The program's icon"
    VERBATIM)

# Manual pages and the changelog, compressed as Debian keeps them.
set(knr_compressed)
function(knr_gzip source output)
    get_filename_component(unpacked ${output} NAME_WLE)
    get_filename_component(folder ${output} DIRECTORY)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${folder}/${unpacked}
        COMMAND gzip -9nf ${folder}/${unpacked}
        DEPENDS ${source}
        VERBATIM)
    set(knr_compressed ${knr_compressed} ${output} PARENT_SCOPE)
endfunction()
set(knr_man_pages ${KNR_MODEL_NAME} hy3tool in4tool ticket4sp)
foreach(page ${knr_man_pages})
    knr_gzip(${knr_packaging}/man/${page}.1 ${knr_packaging_out}/man/${page}.1.gz)
endforeach()
knr_gzip(${knr_packaging}/changelog ${knr_packaging_out}/doc/changelog.gz)
add_custom_target(knr_packaging_files ALL DEPENDS ${knr_icons} ${knr_compressed})

configure_file(${knr_packaging}/${KNR_APP_ID}.metainfo.xml.in
               ${knr_packaging_out}/${KNR_APP_ID}.metainfo.xml @ONLY)

install(FILES ${knr_packaging_out}/icons/scalable/${KNR_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${knr_icon_sizes})
    install(FILES ${knr_packaging_out}/icons/${size}x${size}/${KNR_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${knr_packaging}/${KNR_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${knr_packaging_out}/${KNR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(page ${knr_man_pages})
    install(FILES ${knr_packaging_out}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${knr_packaging}/copyright ${knr_packaging_out}/doc/changelog.gz
              ${PROJECT_SOURCE_DIR}/docs/guide-ja.md ${PROJECT_SOURCE_DIR}/docs/ticket-plugins.md
        DESTINATION ${knr_doc_dir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/guide DESTINATION ${knr_doc_dir})
# The announcement lists are code page 932 by their format.
install(FILES ${knr_packaging}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${KNR_PACKAGE_NAME})

# The Debian package: shared-library dependencies found by dpkg-shlibdeps, and the packages
# whose files the program opens by path: the speech, its dictionary and voice (contrib), the
# General MIDI soundfont, the Japanese and the 16-dot fonts; and the libraries it opens while it
# runs (the synthesizer, SDL, the decoders and the resampler, libzip for zipped GTFS feeds and
# zint for barcodes), which no link names.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KNR_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kanarie developers")
set(CPACK_PACKAGE_CONTACT "Kanarie developers <kanarie@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fare display of a Japanese route bus on the desktop")
# The lines of the long description as they stand in the package (at most 80 characters each).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "KNR-40A shows the fare display at the front of a Japanese route bus: forty fare"
    "cells under their ticket numbers and the stop name in a vertical dot-matrix"
    "strip, run from the driver's control panel, with chimes and announcements"
    "spoken by Open JTalk. Its windows and help are in Japanese."
    ""
    "It comes with sample routes, chimes and ticket plug-ins, and with hy3tool"
    "(fare data from CSV or GTFS-JP open data), in4tool (the settings file) and"
    "ticket4sp (ticket plug-ins).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION contrib/misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "open-jtalk, open-jtalk-mecab-naist-jdic, hts-voice-nitech-jp-atr503-m001, timgm6mb-soundfont, libfluidsynth3, libsdl2-2.0-0, libsndfile1, libmpg123-0, libsamplerate0, libzip4, libzint2.11, fonts-ipafont-gothic, fonts-ipafont-mincho")
# X font packages are recommended, never required (Debian's rule); without them the strip draws
# its 16-dot glyphs from the IPA fonts. Without SKK's place-name lists the announcements read
# stop names with the dictionary alone.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, xfonts-shinonome, xfonts-unifont, xfonts-efont-unicode, skkdic-extra")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
