"""The package's version: the project's, which the libraries' SONAMEs follow."""

__version__ = "0.1.0"
