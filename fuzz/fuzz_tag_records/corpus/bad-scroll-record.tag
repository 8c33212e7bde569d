True
5
3000
True
2
