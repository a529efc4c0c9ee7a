// The Python entry: module creation, the four functions' argument handling, and
// the conversion of every C++ failure into a Python exception at this boundary.
#ifndef Py_LIMITED_API
#define Py_LIMITED_API 0x030B0000  // stable ABI: one build serves CPython 3.11 and later
#endif
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "api.hpp"
#include "pipeline.hpp"
#include "utils/broken_invariant.hpp"

namespace {

using Compute = std::string (*)(std::string_view);

// Where the panic exception lives: "velmora_runtime.PanicException".
constexpr char panic_module_name[] = "velmora_runtime";
constexpr char panic_type_name[] = "PanicException";

// The exception raised when a computation meets a broken invariant. It derives
// from BaseException only, so `except Exception` does not swallow it.
PyObject* panic_exception_type() {
    static PyObject* type = PyErr_NewExceptionWithDoc(
        (std::string(panic_module_name) + "." + panic_type_name).c_str(),
        "Raised when a computation of _velmora meets a broken invariant; the call "
        "ended and returned nothing.",
        PyExc_BaseException, nullptr);
    return type;
}

// The report on standard error that precedes the panic exception.
void report_broken_invariant(const velmora::BrokenInvariant& b) {
    static std::atomic<bool> hinted{false};
    std::fprintf(stderr, "thread 'main' panicked at %s:%u:%u:\n%s\n", b.where.file_name(),
                 static_cast<unsigned>(b.where.line()), static_cast<unsigned>(b.where.column()),
                 b.message.c_str());
    if (!hinted.exchange(true)) {
        std::fputs("note: the location above is where the invariant broke; no backtrace is "
                   "recorded\n",
                   stderr);
    }
    std::fflush(stderr);
}

void raise_panic(const std::string& message) {
    PyObject* type = panic_exception_type();
    if (type == nullptr) return;  // creating the type failed; that error stands
    PyObject* text = PyUnicode_FromStringAndSize(message.data(),
                                                 static_cast<Py_ssize_t>(message.size()));
    if (text == nullptr) return;
    PyErr_SetObject(type, text);
    Py_DECREF(text);
}

void raise_type_error(const std::string& message) {
    PyErr_SetString(PyExc_TypeError, message.c_str());
}

// Matches (args, kwargs) against the one parameter `inputs_json`; returns a borrowed
// reference, or null with TypeError set.
PyObject* extract_inputs_json(const char* name, PyObject* args, PyObject* kwargs) {
    const std::string fn = std::string(name) + "()";
    const Py_ssize_t nargs = PyTuple_Size(args);
    if (nargs < 0) return nullptr;
    if (nargs > 1) {
        raise_type_error(fn + " takes 1 positional arguments but " + std::to_string(nargs) +
                         " were given");
        return nullptr;
    }
    PyObject* value = nargs == 1 ? PyTuple_GetItem(args, 0) : nullptr;
    if (kwargs != nullptr) {
        PyObject* key = nullptr;
        PyObject* item = nullptr;
        Py_ssize_t pos = 0;
        while (PyDict_Next(kwargs, &pos, &key, &item)) {
            if (!PyUnicode_Check(key)) {
                raise_type_error(fn + " keywords must be strings");
                return nullptr;
            }
            Py_ssize_t len = 0;
            const char* k = PyUnicode_AsUTF8AndSize(key, &len);
            if (k == nullptr) return nullptr;
            const std::string_view kw(k, static_cast<std::size_t>(len));
            if (kw == "inputs_json") {
                if (value != nullptr) {
                    raise_type_error(fn + " got multiple values for argument 'inputs_json'");
                    return nullptr;
                }
                value = item;
                continue;
            }
            raise_type_error(fn + " got an unexpected keyword argument '" + std::string(kw) + "'");
            return nullptr;
        }
    }
    if (value == nullptr) {
        raise_type_error(fn + " missing 1 required positional argument: 'inputs_json'");
        return nullptr;
    }
    return value;
}

// The argument as UTF-8 text: a str or an instance of a subclass. Encoding errors
// (a lone surrogate) pass through as the interpreter raised them.
bool argument_text(PyObject* value, std::string_view& text) {
    if (!PyUnicode_Check(value)) {
        PyObject* type = PyObject_Type(value);
        PyObject* qualname = type ? PyObject_GetAttrString(type, "__qualname__") : nullptr;
        Py_XDECREF(type);
        const char* tname = qualname ? PyUnicode_AsUTF8AndSize(qualname, nullptr) : nullptr;
        const std::string type_name = tname ? tname : "object";
        Py_XDECREF(qualname);
        PyErr_Clear();
        raise_type_error("argument 'inputs_json': '" + type_name +
                         "' object cannot be converted to 'PyString'");
        return false;
    }
    Py_ssize_t len = 0;
    const char* data = PyUnicode_AsUTF8AndSize(value, &len);
    if (data == nullptr) return false;
    text = std::string_view(data, static_cast<std::size_t>(len));
    return true;
}

// A Python exception is set and the computation is to end with it.
struct PythonErrorSet {};

// One step line through sys.stdout.write, as print() writes: the lines keep their
// place among the caller's own prints and follow contextlib.redirect_stdout or a
// notebook's capture. The call holds the interpreter lock; a stream that blocks (a
// pipe drained by a thread of this process) releases it inside its own write. With
// sys.stdout None or absent the line is dropped, as print() drops it; an exception
// from write ends the computation and is raised to the caller.
void write_to_python_stdout(std::string_view line) {
    PyObject* out = PySys_GetObject("stdout");  // borrowed
    if (out == nullptr || out == Py_None) return;
    Py_INCREF(out);  // write may replace sys.stdout while it runs
    PyObject* text = PyUnicode_FromStringAndSize(line.data(), static_cast<Py_ssize_t>(line.size()));
    PyObject* written = text != nullptr ? PyObject_CallMethod(out, "write", "(O)", text) : nullptr;
    Py_XDECREF(text);
    Py_DECREF(out);
    if (written == nullptr) throw PythonErrorSet{};
    Py_DECREF(written);
}

std::string solve_unsteady_json_to_sys_stdout(std::string_view inputs_json) {
    return velmora::solve_unsteady_json(inputs_json, write_to_python_stdout);
}

template <Compute compute, const char* name>
PyObject* call(PyObject* /*module*/, PyObject* args, PyObject* kwargs) {
    PyObject* value = extract_inputs_json(name, args, kwargs);
    if (value == nullptr) return nullptr;
    std::string_view text;
    if (!argument_text(value, text)) return nullptr;
    try {
        const std::string out = compute(text);
        return PyUnicode_FromStringAndSize(out.data(), static_cast<Py_ssize_t>(out.size()));
    } catch (const PythonErrorSet&) {
        // The exception stands as Python set it.
    } catch (const velmora::ValueError& e) {
        PyErr_SetString(PyExc_ValueError, e.message.c_str());
    } catch (const velmora::BrokenInvariant& b) {
        report_broken_invariant(b);
        raise_panic(b.message);
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::length_error&) {
        PyErr_NoMemory();
    } catch (const std::exception& e) {
        // Not expected from the engine; still never a crash of the caller's process.
        raise_panic(e.what());
    } catch (...) {
        raise_panic("unexpected failure inside the computation");
    }
    return nullptr;
}

constexpr char steady_name[] = "solve_steady_json";
constexpr char culvert_name[] = "compute_culvert_rating_curve_json";
constexpr char bridge_name[] = "compute_bridge_rating_curve_json";
constexpr char unsteady_name[] = "solve_unsteady_json";

// Registration order is the order of `__all__`.
PyMethodDef functions[] = {
    {steady_name,
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&call<&velmora::solve_steady_json, steady_name>)),
     METH_VARARGS | METH_KEYWORDS, "solve_steady_json(inputs_json)\n--\n\n"},
    {culvert_name,
     reinterpret_cast<PyCFunction>(
         reinterpret_cast<void (*)()>(&call<&velmora::compute_culvert_rating_curve_json, culvert_name>)),
     METH_VARARGS | METH_KEYWORDS, "compute_culvert_rating_curve_json(inputs_json)\n--\n\n"},
    {bridge_name,
     reinterpret_cast<PyCFunction>(
         reinterpret_cast<void (*)()>(&call<&velmora::compute_bridge_rating_curve_json, bridge_name>)),
     METH_VARARGS | METH_KEYWORDS, "compute_bridge_rating_curve_json(inputs_json)\n--\n\n"},
    {unsteady_name,
     reinterpret_cast<PyCFunction>(
         reinterpret_cast<void (*)()>(&call<&solve_unsteady_json_to_sys_stdout, unsteady_name>)),
     METH_VARARGS | METH_KEYWORDS, "solve_unsteady_json(inputs_json)\n--\n\n"},
};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, "_velmora", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int init_module(PyObject* module) {
    PyObject* name = PyUnicode_FromString("_velmora");
    if (name == nullptr) return -1;
    for (PyMethodDef& def : functions) {
        PyObject* fn = PyCFunction_NewEx(&def, module, name);
        if (fn == nullptr) {
            Py_DECREF(name);
            return -1;
        }
        PyObject* all = PyObject_GetAttrString(module, "__all__");
        if (all == nullptr) {
            PyErr_Clear();
            all = PyList_New(0);
            if (all == nullptr || PyObject_SetAttrString(module, "__all__", all) < 0) {
                Py_XDECREF(all);
                Py_DECREF(fn);
                Py_DECREF(name);
                return -1;
            }
        }
        PyObject* fn_name = PyUnicode_FromString(def.ml_name);
        const bool ok = fn_name != nullptr && PyList_Append(all, fn_name) == 0 &&
                        PyObject_SetAttr(module, fn_name, fn) == 0;
        Py_XDECREF(fn_name);
        Py_DECREF(all);
        Py_DECREF(fn);
        if (!ok) {
            Py_DECREF(name);
            return -1;
        }
    }
    Py_DECREF(name);
    return 0;
}

// Pickle finds a class by its module and name: it imports "velmora_runtime" and reads
// its attribute "PanicException". The type is therefore registered in sys.modules as
// that small module, so the exception pickles by reference with its message and
// crosses process boundaries (a ProcessPoolExecutor returns it to the parent, which
// imported _velmora to hand out the work; a process that never imported _velmora
// cannot read it). _velmora itself keeps exactly its four functions and `__all__`;
// the registration lives as long as the process, like the module, which is
// initialised once per process.
int register_panic_module() {
    PyObject* type = panic_exception_type();
    if (type == nullptr) return -1;
    PyObject* holder = PyImport_AddModule(panic_module_name);  // borrowed; made when absent
    if (holder == nullptr) return -1;
    return PyObject_SetAttrString(holder, panic_type_name, type);
}

}  // namespace

PyMODINIT_FUNC PyInit__velmora(void) {
    static std::atomic<bool> initialized{false};
    if (initialized.exchange(true)) {
        PyErr_SetString(PyExc_ImportError,
                        "_velmora may only be initialized once per interpreter process");
        return nullptr;
    }
    PyObject* module = PyModule_Create(&module_def);
    if (module == nullptr) return nullptr;
    if (init_module(module) < 0 || register_panic_module() < 0) {
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}
