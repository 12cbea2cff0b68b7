# The Debian package: `cpack -G DEB` in the build tree makes
# qorinview_VERSION_ARCH.deb from the install rules, stripped, under /usr.
# The shared libraries the programs link are declared by dpkg-shlibdeps; what
# they load at run time without linking is declared here: Mesa's EGL and GL
# drivers (libepoxy and SDL open them by name) and a Japanese font for the
# dialogs (found through fontconfig).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qorinview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Qorin Model Viewer developers")
set(CPACK_PACKAGE_CONTACT "Qorin Model Viewer developers <maintainers@users.noreply.c-seed-cb648d24.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for the characters of an installed Qorin game")
# The extended description under the summary; cpack indents each line and
# writes an empty one as " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Qorin Model Viewer reads the packed archive of an installed Qorin game in
place, assembles a character from the game's models, materials, textures,
shader packages, skeletons and animations, and draws it animated with the
game's own shaders, on OpenGL 4.5 (Mesa's software rasteriser will do).

Dialogs choose non-player and battle characters, mounts and minions from the
game's data sheets, or a playable character edited directly. From the shell
it draws pictures and animated WebP or GIF turntables headless, many
characters in one run, and writes characters as glTF 2.0.

qorin-demo writes a demo game folder to try the viewer without the game.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-mincho | fonts-noto-cjk, libegl1, libgl1, libegl-mesa0, libgl1-mesa-dri")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
