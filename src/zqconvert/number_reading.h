// The number checks with the value they read, shared by the checks
// (number_check.cpp) and the conversions (number_convert.cpp), on every
// target. Each returns the check's verdict and leaves errno as the check
// leaves it; a conversion then needs no second reading of its text, except
// where only the C library can give the value.
#ifndef STRUTIL_ZQCONVERT_NUMBER_READING_H
#define STRUTIL_ZQCONVERT_NUMBER_READING_H

namespace strutil::zqconvert {

// zq_islong's verdict; when 1, value holds the number.
int read_long(const char *s, long &value) noexcept;

// zq_isulong's verdict, its test of a minus sign included; when 1, value
// holds the number.
int read_ulong(const char *s, unsigned long &value) noexcept;

// zq_isdouble's verdict. When it is 1 and want_value is set, value holds
// the double strtod would give, if have_value comes back true; otherwise
// only strtod can give it.
int read_double(const char *s, bool want_value, double &value, bool &have_value) noexcept;

}  // namespace strutil::zqconvert

#endif  // STRUTIL_ZQCONVERT_NUMBER_READING_H
