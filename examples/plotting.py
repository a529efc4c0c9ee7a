"""Optional plots for the examples: matplotlib when it is installed, else nothing."""


def pyplot():
    """matplotlib.pyplot on a file-only backend, or None when matplotlib is absent."""
    try:
        import matplotlib
    except ImportError:
        return None
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    return plt
