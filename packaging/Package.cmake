# The Debian package: `cpack -G DEB` in the build folder writes zarnel_<version>_<arch>.deb.
set(ZARNEL_MAINTAINER "Zarnel developers <zarnel@example.org>" CACHE STRING "Maintainer field of the .deb")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarnel)
set(CPACK_PACKAGE_VENDOR "Zarnel")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZARNEL_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZARNEL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The synopsis line is the project's DESCRIPTION; this is the extended text.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Построение F/n и F/G диаграмм для количественного анализа риска опасного
производственного объекта по РД 03-418-01: база объектов с аварийными
сценариями, F/n и F/G диаграммы, многоугольники распределения, показатели
социального, коллективного и индивидуального риска, отчет в формате .docx.

Quantitative risk analysis of a hazardous production object after the Russian
guideline RD 03-418-01: a database of objects with accident scenarios, F/n and
F/G diagrams, distribution polygons, social, collective and individual risk,
expected damage, and a full report as a .docx document.")

# The shared libraries the executable links come from dpkg-shlibdeps (Debian dpkg-dev; CPack also needs file);
# named here is only what it loads at run time: the Qt SQL drivers, Qt's Russian texts and the serif its documents
# and pictures are set in (Liberation Serif, metric twin of Times New Roman, which the .docx names).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-odbc, qt6-translations-l10n, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libreoffice-writer | abiword, unixodbc")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libsqliteodbc")

include(CPack)
