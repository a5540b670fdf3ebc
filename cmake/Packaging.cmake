# `make package`: a Debian package of the installation (CPack's DEB generator), named
# kestrane_<version>_amd64.deb. Library dependencies come from dpkg-shlibdeps; the fonts the
# windows are laid out with and Qt's X11 platform plugin are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kestrane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "diagnostic X-ray tube spectra by Tucker's formula")
# The long description, in lines of at most 80 columns as Debian's checker wants them.
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrane computes and plots the photon spectrum of a diagnostic X-ray tube
with a tungsten target by Tucker's semi-empirical formula: bremsstrahlung and
the tungsten K lines, averaged over the voltage waveform, filtered by
aluminium, copper and up to three filters of any material. Spectra are
overlaid in colours, read with a cross-hair cursor and saved as text tables
and bitmap images. The command-line tool kestrane-calc prints the same
spectrum for scripts.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed as into /usr itself (DESTDIR staging), so that the installation sees its prefix as /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kestrane developers <kestrane@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The maintainer scripts byte-compile the Python module at installation and remove the compiled
# files at removal (py3compile, py3clean), so that nothing is left behind.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/dist/debian/postinst
                                       ${CMAKE_SOURCE_DIR}/dist/debian/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(TARGET kestrane)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "fonts-ipaexfont-gothic, fonts-motoya-l-maruberi, fonts-liberation, fonts-texgyre, qt6-qpa-plugins")
endif()
if(TARGET kestrane_python)
    # The Python module is built for this Python's ABI and hands its results over as numpy arrays.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
        "python3 (>= ${KESTRANE_PYTHON_VERSION}), python3 (<< ${KESTRANE_PYTHON_VERSION}.99), python3-numpy")
endif()
include(CPack)
