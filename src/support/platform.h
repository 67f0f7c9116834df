// Compiler-specific spellings, kept in one place so the rest of the sources build with both
// mingw-w64 (GCC) and MSVC: the export macro and the attribute that puts a variable into the
// section that Windows shares between every process that maps Vantrel.dll.
#pragma once

#if defined(_WIN32)
#  if defined(VANTREL_BUILDING_DLL)
#    define VANTREL_API __declspec(dllexport)
#  elif defined(VANTREL_STATIC)
#    define VANTREL_API
#  else
#    define VANTREL_API __declspec(dllimport)
#  endif
#else
#  define VANTREL_API
#endif

// VANTREL_SHARED marks a variable that lives in the ".SHARED" section (read, write, shared).
// GCC needs the variable to be initialised for the attribute to take; MSVC needs the section
// declared before __declspec(allocate) names it.
#if defined(_MSC_VER)
#  pragma section(".SHARED", read, write, shared)
#  define VANTREL_SHARED __declspec(allocate(".SHARED"))
#elif defined(__GNUC__)
#  define VANTREL_SHARED __attribute__((section(".SHARED"), shared))
#else
#  error "no spelling of a shared data section for this compiler"
#endif
