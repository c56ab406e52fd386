# The installed layout, for any prefix and with DESTDIR honoured:
#   <prefix>/lib/quillmere/quillmere         the program; its folder is the tool folder
#   <prefix>/lib/quillmere/pdftohtml/, gs/   the tool folders, as links made at install time
#   <prefix>/lib/quillmere/Quillmere.html    the manual, with hilfe/ beside it
#   <prefix>/bin/quillmere                   a relative link to ../lib/quillmere/quillmere
#   <prefix>/share/applications, icons/hicolor, metainfo
set(QM_PROGRAM_DIR lib/quillmere)

install(TARGETS quillmere RUNTIME DESTINATION ${QM_PROGRAM_DIR})
# The Linux manual as help/CMakeLists.txt writes it from the shared pages.
install(FILES ${CMAKE_BINARY_DIR}/help/linux/Quillmere.html DESTINATION ${QM_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/help/linux/hilfe DESTINATION ${QM_PROGRAM_DIR})
# The package runs it again when it is installed on another machine.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/lay-tool-folders DESTINATION ${QM_PROGRAM_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/org.kestrova.Quillmere.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/org.kestrova.Quillmere.metainfo.xml DESTINATION share/metainfo)
foreach(size 16 24 32 48 64 128)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/icon-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME org.kestrova.Quillmere.png)
endforeach()

# The link in bin/ and the tool folders, below DESTDIR when it is set. QM_SKIP_TOOL_FOLDERS leaves the
# tool folders to the package's own installation on the target machine.
install(CODE [[
    set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    file(MAKE_DIRECTORY "${prefix}/bin")
    file(CREATE_LINK ../lib/quillmere/quillmere "${prefix}/bin/quillmere" SYMBOLIC)
    message(STATUS "Installing: ${prefix}/bin/quillmere -> ../lib/quillmere/quillmere")
    if(NOT DEFINED ENV{QM_SKIP_TOOL_FOLDERS})
        execute_process(COMMAND "${prefix}/lib/quillmere/lay-tool-folders" "${prefix}/lib/quillmere"
                        RESULT_VARIABLE laid)
        if(NOT laid EQUAL 0)
            message(FATAL_ERROR "The tool folders could not be laid out (poppler-utils and ghostscript?)")
        endif()
    endif()
]])
