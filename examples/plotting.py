"""Optional plots for the examples: matplotlib when it is installed, else one line that
says where the plot would have gone and how to get it."""


def pyplot():
    """matplotlib.pyplot on a file-only backend, or None when matplotlib is absent."""
    try:
        import matplotlib
    except ImportError:
        return None
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    return plt


def plot(draw, path, *args):
    """Draws the figure with draw(plt, *args) and saves it to path, or says why not.
    The saved area takes in every label, so none is cut off at the edge."""
    plt = pyplot()
    if plt is None:
        print(f"no plot: matplotlib is not installed (python3 -m pip install matplotlib), "
              f"so {path} was not saved")
        return
    fig = draw(plt, *args)
    fig.savefig(path, dpi=120, bbox_inches="tight")
    plt.close(fig)
    print(f"plot saved to {path}")
