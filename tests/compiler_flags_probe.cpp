// Compiled by compiler_flags_test for Windows targets without any header:
// under flags that contract, a * b + c becomes one fused multiply-add, and
// pow(x, 2.0) becomes x * x.
extern "C" double pow(double, double);

double multiply_add(double a, double b, double c) { return a * b + c; }

double square(double x) { return pow(x, 2.0); }
