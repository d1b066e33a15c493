################################################################################
#
# libstrutil
#
# Example Buildroot package (with Config.in beside it). The cmake-package
# infrastructure configures out of tree with Buildroot's toolchain file and
# flags, -DCMAKE_INSTALL_PREFIX=/usr, -DBUILD_TESTING=OFF and
# -DBUILD_SHARED_LIBS=OFF for BR2_STATIC_LIBS (ON otherwise), and installs
# with DESTDIR into staging and target; LIBSTRUTIL_CONF_OPTS adds the
# library's own switches. scripts/check-integrator.sh builds with exactly
# these arguments: it reads LIBSTRUTIL_CONF_OPTS from this file.
#
################################################################################

LIBSTRUTIL_VERSION = 1.0.0
LIBSTRUTIL_SITE = https://git.example.org/libstrutil.git
LIBSTRUTIL_SITE_METHOD = git
LIBSTRUTIL_LICENSE = MIT
LIBSTRUTIL_LICENSE_FILES = LICENSE
LIBSTRUTIL_INSTALL_STAGING = YES
LIBSTRUTIL_CONF_OPTS = -DCMAKE_INSTALL_LIBDIR=lib -DSTRUTIL_BUILD_EXAMPLES=OFF

$(eval $(cmake-package))
