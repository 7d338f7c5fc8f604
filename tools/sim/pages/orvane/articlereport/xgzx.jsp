<!DOCTYPE html>
<html lang="zh-CN">
<head><meta charset="utf-8"><link rel="icon" href="data:,"><title>个股资讯</title></head>
<body>
<h1>个股资讯</h1>
<p>模拟券商的个股资讯页:本页不分证券,每只证券都显示这一页。</p>
<p><a href="http://127.0.0.1:7780/zx/index.html">更多资讯</a></p>
</body>
</html>
