# The browser page's release, a zip: the page's folder as it is uploaded.
install(DIRECTORY ${PROJECT_BINARY_DIR}/page/ DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME velquor-${PROJECT_VERSION}-web)
