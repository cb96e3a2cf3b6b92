# `cmake --install BUILD [--prefix PREFIX]`: the game, its resource root, a desktop entry, its
# icon theme (hicolor: 48, 64, 128, 256 and scalable), the AppStream metainfo and the manual
# page, in the GNU install directories. The binary finds the resources relative to itself
# (platform/sdl/ResourceRoot.h), so the prefix may be anywhere.
include(GNUInstallDirs)
install(TARGETS drawing-lessons RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${DL_RESOURCE_ROOT}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/drawing-lessons/resources)
install(FILES ${PROJECT_SOURCE_DIR}/platform/desktop/drawing-lessons.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${DL_ICON_THEME}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/platform/desktop/drawing-lessons.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME com.example.drawinglessons.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/platform/desktop/drawing-lessons.6.in ${PROJECT_BINARY_DIR}/drawing-lessons.6 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/drawing-lessons.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
