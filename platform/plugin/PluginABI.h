#ifndef QUENDAL_PLUGIN_ABI_H
#define QUENDAL_PLUGIN_ABI_H
/*
 * The C interface between the program (the host) and a plug-in library.
 *
 * The host loads the library with dlopen and calls its one exported function, PluginEntry,
 * once, with a resolver that maps the name of a host function to that function. The entry
 * registers the library's classes, then its global functions, and returns 0 (any other
 * value makes the host refuse the library). The host binds the program's uses of a class's
 * members by text (see PluginHost.h); a plug-in only registers.
 *
 * Rules both sides keep:
 * - Host functions return int32_t statuses, 0 for success; no C++ exception crosses this
 *   interface in either direction.
 * - The host calls a plug-in only on the program's main thread.
 * - Strings are reference counted: a plug-in locks a string it keeps and unlocks it when it
 *   drops or replaces it. A string handed to a plug-in as an argument or a value to set is
 *   only lent for the call. A string a plug-in returns (method result, property value)
 *   carries one reference that passes to the host: lock a stored string before returning
 *   it, or return a new one from QuendalStringCreate. NULL is the nil string, read as "".
 */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QUENDAL_PLUGIN_ABI_VERSION 1
#define QUENDAL_PLUGIN_ENTRY_SYMBOL "PluginEntry"

/* Host objects a plug-in sees only through pointers. */
typedef struct QuendalPluginObject QuendalPluginObject;
typedef struct QuendalString QuendalString;

/*
 * Value types. In declaration texts: Integer (32-bit), Int64, Single, Double, Boolean,
 * String. Addresses travel as Int64.
 */
typedef enum QuendalType {
    kQuendalTypeInteger = 1,
    kQuendalTypeInt64 = 2,
    kQuendalTypeSingle = 3,
    kQuendalTypeDouble = 4,
    kQuendalTypeBoolean = 5,
    kQuendalTypeString = 6
} QuendalType;

typedef struct QuendalValue {
    int32_t type; /* a QuendalType */
    union {
        int32_t integer;
        int64_t int64;
        float single;
        double real;
        uint8_t boolean; /* 0 or 1 */
        QuendalString* string;
    } as;
} QuendalValue;

/* Called with the new object once its data area exists (zero-filled), and before the host
 * frees the data area. */
typedef void (*QuendalConstructor)(QuendalPluginObject* object);
typedef void (*QuendalDestructor)(QuendalPluginObject* object);

/* `parameter` is the property definition's own `parameter`, so one accessor can serve
 * several properties. The host fills *value with the property's type and zero before the
 * getter runs; the getter writes the value of that type. */
typedef void (*QuendalGetter)(QuendalPluginObject* object, intptr_t parameter, QuendalValue* value);
typedef void (*QuendalSetter)(QuendalPluginObject* object, intptr_t parameter, const QuendalValue* value);

/* Arguments arrive in declaration order with their declared types. The host fills *result
 * with the declared result type and zero (type 0 when the declaration has no result). */
typedef void (*QuendalMethod)(QuendalPluginObject* object, const QuendalValue* arguments,
                              int32_t argumentCount, QuendalValue* result);
typedef void (*QuendalFunction)(const QuendalValue* arguments, int32_t argumentCount, QuendalValue* result);

/* Flags of a property. */
#define kQuendalPropertyReadOnly 1u

/*
 * A property is read and written either through `getter` and `setter` (setter NULL makes it
 * read-only) or, with both NULL, by the host directly in the object's data area at
 * `fieldOffset` bytes (not for strings). Either kind may be flagged read-only.
 */
typedef struct QuendalPropertyDefinition {
    const char* name;
    int32_t type; /* a QuendalType */
    uint32_t flags;
    QuendalGetter getter;
    QuendalSetter setter;
    intptr_t parameter;
    uint32_t fieldOffset;
} QuendalPropertyDefinition;

/* A method is bound by its declaration text, e.g. "SetBass(inAmount as Single) as Integer". */
typedef struct QuendalMethodDefinition {
    const char* declaration;
    QuendalMethod method;
} QuendalMethodDefinition;

typedef struct QuendalClassDefinition {
    int32_t version; /* QUENDAL_PLUGIN_ABI_VERSION */
    const char* name;
    uint32_t dataSize;              /* bytes of each object's data area, zero-filled at creation */
    QuendalConstructor constructor; /* may be NULL */
    QuendalDestructor destructor;   /* may be NULL */
    const QuendalPropertyDefinition* properties;
    uint32_t propertyCount;
    const QuendalMethodDefinition* methods;
    uint32_t methodCount;
} QuendalClassDefinition;

/* A global function is bound by its declaration text, e.g. "CurrentArchitecture() as Integer". */
typedef struct QuendalFunctionDefinition {
    const char* declaration;
    QuendalFunction function;
} QuendalFunctionDefinition;

/* The resolver and the entry. */
typedef void (*QuendalHostFunction)(void);
typedef QuendalHostFunction (*QuendalResolver)(const char* name);
typedef int32_t (*QuendalPluginEntry)(QuendalResolver resolver);

/*
 * Host functions, by the name the resolver knows them under. The two registering functions
 * are valid only while the entry runs; the host copies everything it is given.
 */
#define QUENDAL_REGISTER_CLASS "QuendalRegisterClass"
typedef int32_t (*QuendalRegisterClassFunction)(const QuendalClassDefinition* definition);
#define QUENDAL_REGISTER_FUNCTION "QuendalRegisterFunction"
typedef int32_t (*QuendalRegisterFunctionFunction)(const QuendalFunctionDefinition* definition);
/* The object's data area (never NULL for a live object). */
#define QUENDAL_OBJECT_DATA "QuendalObjectData"
typedef void* (*QuendalObjectDataFunction)(QuendalPluginObject* object);
/* A new string holding a copy of `length` bytes of UTF-8, with one reference. NULL when out
 * of memory. */
#define QUENDAL_STRING_CREATE "QuendalStringCreate"
typedef QuendalString* (*QuendalStringCreateFunction)(const char* bytes, size_t length);
/* Both accept NULL and do nothing with it. Any thread. */
#define QUENDAL_STRING_LOCK "QuendalStringLock"
typedef void (*QuendalStringLockFunction)(QuendalString* string);
#define QUENDAL_STRING_UNLOCK "QuendalStringUnlock"
typedef void (*QuendalStringUnlockFunction)(QuendalString* string);
/* The bytes, NUL-terminated, and their count when `length` is not NULL; "" and 0 for NULL.
 * Valid while the caller holds a reference. Any thread. */
#define QUENDAL_STRING_BYTES "QuendalStringBytes"
typedef const char* (*QuendalStringBytesFunction)(const QuendalString* string, size_t* length);

#ifdef __cplusplus
}
#endif

/* Declares the entry a plug-in library exports: QUENDAL_PLUGIN_EXPORT int32_t PluginEntry(...) */
#ifdef __cplusplus
#define QUENDAL_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define QUENDAL_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#endif
