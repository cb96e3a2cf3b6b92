# `cmake --install BUILD [--prefix PREFIX]`: the game, its resource root, a desktop entry and
# its icon. The binary finds the resources relative to itself (platform/sdl/ResourceRoot.h:
# bin/../share/drawing-lessons/resources), so the prefix may be anywhere.
install(TARGETS drawing-lessons RUNTIME DESTINATION bin)
install(DIRECTORY ${DL_RESOURCE_ROOT}/ DESTINATION share/drawing-lessons/resources)
install(FILES ${PROJECT_SOURCE_DIR}/platform/desktop/drawing-lessons.desktop DESTINATION share/applications)
install(FILES ${DL_APP_ICON} DESTINATION share/icons/hicolor/256x256/apps)
